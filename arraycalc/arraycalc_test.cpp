/*
 * Checks the calculator in two ways over the same tables: in process, where calculate works on a
 * source and a sink in memory, and as the built program, where the answer file, both output
 * streams and the exit status are compared. kCases holds inputs that run to the end and kStops
 * those that are refused, so an entry added to either is taken up by both kinds of test. Other
 * tests look into the coefficients and the name search, which an answer line shows only through
 * its final sum. Since calculate needs tables that are all zero, each run gets new ones.
 */
#include "arraycalc/arraycalc.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "arraycalc/testing/inputs.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "common/text_writer.h"

namespace {

using namespace std::string_literals;
using arraycalc::ArrayTables;
using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using common::testing::stops_with;

using arraycalc::testing::kDeclarations;
using arraycalc::testing::with_input;
using arraycalc::testing::with_two_arrays;

// Ten arrays N0 to N9, N<i> at i*100 with element size 1 and one dimension 0..9.
std::string ten_arrays() {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    // The fields are name, base, element size, dimension count and the two bounds: i = 3 gives "N3
    // 300 1 1 0 9".
    text += "N" + std::to_string(i) + " " + std::to_string(i * 100) + " 1 1 0 9\n";
  }
  return text;
}

// An input that runs to its end and the whole answer text expected for it.
struct Case {
  const char* name;
  std::string input;
  std::string output;  // "\n" stands for CR LF
};

// In the worked example A has the multipliers 20 * 2 = 40 and 2 and the constant term 1000 - (40 *
// 1 + 2 * 1) = 958, so A[2, 3] is 958 + 80 + 6 = 1044. W[5] is 30000 + 5000 = 35000, which wraps
// to 35000 - 65536 = -30536. An unmatched name lands on the empty slot after the last declaration,
// whose dimension count 0 means that no index is read; with all ten slots declared there is no
// such slot, and calculate answers it separately.
const Case kCases[] = {
    {"worked example", with_two_arrays(3, "A 1 1\nA 2 3\nB -5\n"),
     "A[1, 1] = 1000\nA[2, 3] = 1044\nB[-5] = 0\n"},
    {"upper bound of dimension 1 has no effect",
     "2 3\nA 1000 2 2 1 0x7fff 1 20\nB 0 4 1 -5 -100\nA 1 1\nA 2 3\nB -5\n",
     "A[1, 1] = 1000\nA[2, 3] = 1044\nB[-5] = 0\n"},
    {"three dimensions", "1 1\nT 500 2 3 0 3 0 4 1 5\nT 1 2 3\n", "T[1, 2, 3] = 574\n"},
    {"ten dimensions",
     "1 1\nM 0 1 10 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1\nM 1 1 1 1 1 1 1 1 1 1\n",
     "M[1, 1, 1, 1, 1, 1, 1, 1, 1, 1] = 1023\n"},
    {"no dimensions: no index read", "1 2\nZ 1234 8 0\nZ Z 7\n", "Z[] = 1234\nZ[] = 1234\n"},
    {"one dimension, indices outside the bounds", "1 2\nV 100 4 1 3 3\nV 3\nV 10",
     "V[3] = 100\nV[10] = 128\n"},
    {"address wraps around", "1 1\nW 30000 1000 1 0 99\nW 5", "W[5] = -30536\n"},
    {"products beyond 16 bits", "1 1\nY 12345 300 2 -200 250 7 300\nY 123 -4000\n",
     "Y[123, -4000] = -29667\n"},
    {"extremes of the 16-bit range",
     "1 1\nX -32768 -32768 2 -32768 32767 -32768 32767\nX 32767 -32768\n",
     "X[32767, -32768] = -32768\n"},
    {"numbers kept modulo 65536", "3 3\nP 40000 1 0\nQ 65536 1 0\nR 70000 1 0\nP Q R\n",
     "P[] = -25536\nQ[] = 0\nR[] = 4464\n"},
    {"octal, hexadecimal and signs",
     with_two_arrays(6, "A 010 1\nA 0x2 0X3\nA 08\nA +5 -0\nB 0xfF\nB -0x10\n"),
     "A[8, 1] = 1280\nA[2, 3] = 1044\nA[0, 8] = 974\nA[5, 0] = 1158\nB[255] = 1040\n"
     "B[-16] = -44\n"},
    {"duplicate names: the earlier declaration", "2 1\nD 100 1 0\nD 200 1 0\nD\n", "D[] = 100\n"},
    {"names compared exactly", "1 3\nA 100 1 0\na\nAB\nA\n", "a[] = 0\nAB[] = 0\nA[] = 100\n"},
    {"any byte but a blank is a name character", "1 2\n\xe4-9! 5 1 0\n\xe4-9! \xe4-9\n",
     "\xe4-9![] = 5\n\xe4-9[] = 0\n"},
    {"a zero byte is a name character", "1 2\nA\0B 7 1 0\nA A\0B\n"s, "A[] = 0\nA\0B[] = 7\n"s},
    {"a name of 10 characters", "1 1\nABCDEFGHIJ 9 1 0\nABCDEFGHIJ\n", "ABCDEFGHIJ[] = 9\n"},
    {"a name of 10 characters ends the input", "1 1\nABCDEFGHIJ 9 1 0\nABCDEFGHIJ",
     "ABCDEFGHIJ[] = 9\n"},
    {"reference count 0", "1 0\nA 1 1 0\nA\n", ""},
    {"reference count negative", "1 -3\nA 1 1 0\nA\n", ""},
    {"declaration count 0", "0 2\nA 1 2\n", "A[] = 0\n1[] = 0\n"},
    {"unmatched name: the numbers after it are the next reference",
     with_two_arrays(3, "X A 2 3 B 0\n"), "X[] = 0\nA[2, 3] = 1044\nB[0] = 20\n"},
    {"unmatched name with all ten slots declared", "10 4\n" + ten_arrays() + "Q 5 N9 5 N0 3\n",
     "Q[] = 0\n5[] = 0\nN9[5] = 905\nN0[3] = 3\n"},
    {"CR dropped; tab, VT, FF are blanks",
     "2\t2\r\nA\v1000\f2 2 1 10 1 20\r\nB 0 4 1 -5 5\r\nA 2 3\rB\r-5\r\n",
     "A[2, 3] = 1044\nB-5[] = 0\n"},
    {"Ctrl-Z ends the input",
     with_two_arrays(3,
                     "A 1 12\x1a"
                     "3 B 1\n"),
     "A[1, 12] = 1022\n[] = 0\n[] = 0\n"},
    // Input cut short, or a read that fails: every later read fails too.
    {"empty input", "", ""},
    {"reference count missing", "2", ""},
    {"declaration count unreadable", "x 2 A", ""},
    {"cut inside the declarations", "1 2\nA 100", "[] = 0\n[] = 0\n"},
    {"cut inside the references: an index keeps the previous one",
     with_two_arrays(4, "A 2 3\nB 1\nA 5"), "A[2, 3] = 1044\nB[1] = 24\nA[5, 3] = 1164\n[] = 0\n"},
    {"a word where a number is due", with_two_arrays(3, "A 1 1\nA 2 x\nB -5\n"),
     "A[1, 1] = 1000\nA[2, 1] = 1040\n[] = 0\n"},
    {"0x without a hexadecimal digit", with_two_arrays(2, "A 0xg 1\nB 1\n"),
     "A[0, 0] = 958\n[] = 0\n"},
    {"a sign without a digit", with_two_arrays(2, "B - 5\nB 1\n"), "B[0] = 20\n[] = 0\n"},
    {"input ends right after a name", with_two_arrays(2, "A 2 3\nA"),
     "A[2, 3] = 1044\nA[2, 3] = 1044\n"},
};

// Gives everything that calculate writes for `input`. The tables belong to the caller, who can
// inspect them afterwards; they must come in all zero.
std::string run_in_process(const std::string& input, ArrayTables& tables) {
  common::testing::MemorySource source(input);
  common::testing::StringSink sink;
  {
    // The writer works on the sink, so the sink is declared first and the block ends the writer
    // before the text is taken.
    common::TextWriter output(sink);
    arraycalc::calculate(source, output, tables);
  }
  return sink.text();
}

// A failed read does not end the run: one line is still written for every reference counted. In
// "cut inside the declarations" the count 2 was read before the input ended, so two empty names
// are answered with "[] = 0". If the reference count itself cannot be read, it stays 0 and nothing
// is written.
TEST(Calculate, Table) {
  for (const Case& c : kCases) {
    // Declared inside the loop, because names and indices left by one case would show in the next.
    // "0x without a hexadecimal digit" depends on this: neither index is read, both are still 0,
    // and the answer is the bare constant term 958.
    ArrayTables tables;
    EXPECT_EQ(run_in_process(c.input, tables), crlf(c.output)) << c.name;
  }
}

TEST(Calculate, Coefficients) {
  ArrayTables tables;
  // With a reference count of 0 the declarations are still worked out in full, which leaves the
  // coefficients to be checked on their own.
  run_in_process(with_two_arrays(0, ""), tables);
  EXPECT_EQ(tables.coefficient[0][0], 958);
  EXPECT_EQ(tables.coefficient[0][1], 40);
  EXPECT_EQ(tables.coefficient[0][2], 2);
  EXPECT_EQ(tables.coefficient[1][0], 20);
  EXPECT_EQ(tables.coefficient[1][1], 4);

  ArrayTables three;
  // Worked from the last dimension back: the element size 2, then (5 - 1 + 1) * 2 = 10, then (4 -
  // 0 + 1) * 10 = 50. The constant term is 500 - (50 * 0 + 10 * 0 + 2 * 1) = 498.
  run_in_process("1 0\nT 500 2 3 0 3 0 4 1 5\n", three);
  EXPECT_EQ(three.coefficient[0][0], 498);
  EXPECT_EQ(three.coefficient[0][1], 50);
  EXPECT_EQ(three.coefficient[0][2], 10);
  EXPECT_EQ(three.coefficient[0][3], 2);

  // Cut before the upper bound of dimension 2, which keeps 0: its extent is 0 - 1 + 1.
  ArrayTables cut;
  run_in_process("1 0\nA 1000 2 2 1 10 1", cut);
  EXPECT_EQ(cut.upper_bound[0][1], 0);
  EXPECT_EQ(cut.coefficient[0][2], 2);
  EXPECT_EQ(cut.coefficient[0][1], 0);
  // The multiplier 0 takes dimension 1 out of the sum: 1000 - (0 * 1 + 2 * 1) = 998.
  EXPECT_EQ(cut.coefficient[0][0], 998);
}

TEST(FindArray, LowestMatchingSlotWithinTheCount) {
  ArrayTables tables;
  run_in_process("3 0\nA 0 1 0\nB 0 1 0\nA 0 1 0\n", tables);
  EXPECT_EQ(arraycalc::find_array(tables, 3, "A"), 0);
  EXPECT_EQ(arraycalc::find_array(tables, 3, "B"), 1);
  // B stands in slot 1, outside a count of 1, so this 1 means "not found", while the 1 above is a
  // match. A result has to be compared with the count that was passed in.
  EXPECT_EQ(arraycalc::find_array(tables, 1, "B"), 1);
  EXPECT_EQ(arraycalc::find_array(tables, 0, "A"), 0);
  EXPECT_EQ(arraycalc::find_array(tables, 3, "AB"), 3);
  // The slots from 3 on have empty names, but they lie beyond the count and must not match.
  EXPECT_EQ(arraycalc::find_array(tables, 3, ""), 3);
}

// 32767 is the largest count that a signed 16-bit number holds, and the input it makes is over
// 200,000 bytes long.
TEST(Calculate, ManyReferencesAcrossInputBlocks) {
  std::string input = with_two_arrays(32767, "");
  std::string expected;
  for (int r = 0; r < 32767; ++r) {
    int i = r % 10 + 1;
    input += "A " + std::to_string(i) + " 20\n";
    // The last 40 is the index 20 times the multiplier 2. The largest address is 958 + 400 + 40 =
    // 1398, so nothing wraps and plain int arithmetic gives the expected value.
    expected += "A[" + std::to_string(i) + ", 20] = " + std::to_string(958 + 40 * i + 40) + "\r\n";
  }
  ArrayTables tables;
  EXPECT_EQ(run_in_process(input, tables), expected);
}

// An input that calculate refuses, with the check that must fire and the words it must give.
struct StopCase {
  const char* name;
  std::string input;
  // All these stops carry the same error, kErrorRange; the place is what tells the three checks
  // apart.
  common::Place place;
  std::string detail;
  std::string output;  // the lines finished before the stop
};

// A name is cut to 10 characters before it is escaped: AB, the NUL byte and CDEFGHI are 10
// characters, though they are shown as 13. That input passes its length because a string made from
// the bare literal would end at the NUL.
const StopCase kStops[] = {
    {"declaration count above 10", "11 0\n", arraycalc::kPlaceDeclarationCount,
     "declaration count 11 is outside 0 to 10", ""},
    {"declaration count negative", "-1 0\n", arraycalc::kPlaceDeclarationCount,
     "declaration count -1 is outside 0 to 10", ""},
    {"dimension count above 10", "2 1\nA 0 1 0\nB 0 1 11\n", arraycalc::kPlaceDimensionCount,
     "dimension count 11 is outside 0 to 10 (array B)", ""},
    {"dimension count negative", "1 1\nA 0 1 -1\n", arraycalc::kPlaceDimensionCount,
     "dimension count -1 is outside 0 to 10 (array A)", ""},
    {"declared name too long", "1 0\nABCDEFGHIJK 0 1 0\n", arraycalc::kPlaceNameLength,
     "name \"ABCDEFGHIJ...\" is longer than 10 characters", ""},
    {"reference name too long", "1 3\nA 5 1 0\nA\nABCDEFGHIJKLMNOP\nA\n",
     arraycalc::kPlaceNameLength, "name \"ABCDEFGHIJ...\" is longer than 10 characters",
     "A[] = 5\n"},
    // Input bytes never reach the terminal raw: a NUL byte, an escape sequence and DEL are
    // shown escaped, and the name is shown whole up to its cut.
    {"a name holding a NUL byte", std::string("1 0\nAB\0CDEFGHIJK 0 1 0\n", 21),
     arraycalc::kPlaceNameLength, "name \"AB\\x00CDEFGHI...\" is longer than 10 characters", ""},
    {"a name holding an escape sequence", "1 0\n\x1b[2J\x1b[31mRED 0 1 0\n",
     arraycalc::kPlaceNameLength, "name \"\\x1B[2J\\x1B[31mR...\" is longer than 10 characters",
     ""},
    {"escape and DEL in the name of a dimension count", "1 0\n\x1b]0;\x7f 0 1 11\n",
     arraycalc::kPlaceDimensionCount, "dimension count 11 is outside 0 to 10 (array \\x1B]0;\\x7F)",
     ""},
    // Refused at its 11th character, however long it goes on.
    {"a name of 4 MiB", "0 1 " + std::string(4 << 20, 'N'), arraycalc::kPlaceNameLength,
     "name \"NNNNNNNNNN...\" is longer than 10 characters", ""},
};

TEST(Calculate, StopsOnInputBeyondTheLimits) {
  for (const StopCase& c : kStops) {
    common::testing::MemorySource source(c.input);
    common::testing::StringSink sink;
    common::TextWriter output(sink);
    ArrayTables tables;
    std::optional<common::Stop> stop;
    // An assertion that ends the test, since the lines below dereference `stop`, which is empty if
    // nothing was thrown.
    ASSERT_TRUE(stops_with([&] { arraycalc::calculate(source, output, tables); },
                           common::kErrorRange, c.place, &stop))
        << c.name;
    EXPECT_EQ(stop->file(), "arraymap.in") << c.name;
    EXPECT_EQ(stop->detail(), c.detail) << c.name;
    // The writer is still alive here: a finished line is in the sink without a further flush.
    EXPECT_EQ(sink.text(), crlf(c.output)) << c.name;
  }
}

// The same cases through the real files: the answers belong in arraymap.out alone, so both output
// streams must stay empty.
TEST(ArraycalcProgram, Table) {
  for (const Case& c : kCases) {
    auto run = run_program(ARRAYCALC_PATH, with_input(c.input));
    EXPECT_EQ(run.exit_status, common::kExitSuccess) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.files["arraymap.out"], crlf(c.output)) << c.name;
  }
}

// The user sees the program, the input file and the detail on one line. Answers finished before
// the stop remain in the file.
TEST(ArraycalcProgram, ClearStops) {
  for (const StopCase& c : kStops) {
    auto run = run_program(ARRAYCALC_PATH, with_input(c.input));
    EXPECT_EQ(run.exit_status, common::kExitFailure) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "arraycalc: arraymap.in: " + c.detail + "\n") << c.name;
    EXPECT_EQ(run.files["arraymap.out"], crlf(c.output)) << c.name;
  }
}

TEST(ArraycalcProgram, ReplacesAnExistingAnswerFile) {
  ProgramInput input = with_input("1 1\nA 7 1 0\nA\n");
  // Far longer than the new answer of 9 bytes, so any old content left behind it would show.
  input.files["arraymap.out"] = std::string(1000, 'x');
  auto run = run_program(ARRAYCALC_PATH, input);
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.files["arraymap.out"], "A[] = 7\r\n");
}

TEST(ArraycalcProgram, Arguments) {
  common::testing::expect_standard_arguments(ARRAYCALC_PATH, "arraycalc",
                                             with_input(with_two_arrays(1, "A 1 1\n")),
                                             "arraymap.in", {"arraymap.out"});
}

// Out of memory, wherever it happens, is the clear stop, with every finished line in the file.
TEST(ArraycalcProgram, OutOfMemoryIsAClearStop) {
  int stops = common::testing::expect_out_of_memory_stops(
      ARRAYCALC_FAILING_MEMORY_PATH, with_input(with_two_arrays(3, "A 1 1\nB 2\nA 2 3\n")), 1, "",
      "arraycalc: not enough memory (error 8)\n");
  // Without this a run in which memory never ran out would pass and prove nothing.
  EXPECT_GT(stops, 0);
}

}  // namespace
