#include "tabexport/tabexport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "common/word_reader.h"
#include "tabexport/testing/example.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using common::testing::stops_with;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_in_memory;

using tabexport::testing::columns;
using tabexport::testing::example_files;
using tabexport::testing::kDescribe;
using tabexport::testing::kDispatchIn;
using tabexport::testing::kDispatchOut;
using tabexport::testing::kExport;
using tabexport::testing::kTables;

// NOPE has no description, yet the run ends with status 0 and no warning: a table that is merely
// not found counts as a normal outcome.
TEST(Tabexport, ExampleRun) {
  MemoryRun run = run_in_memory(kTables, kDescribe, kDispatchIn);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.dispatch_out, kDispatchOut);
  EXPECT_EQ(run.export_out, kExport);
  EXPECT_TRUE(run.warnings.empty());
}

// SELECT lines, with DISPATCH.IN missing: every found table then gets its header with no rows,
// which shows the column count.
struct SelectCase {
  // Appears in the failure messages, as the cases of the table share one test body.
  const char* name;
  std::string tables;
  std::string describe;
  std::string dispatch_out;  // "\n" stands for CR LF
  std::string export_out;
};

const SelectCase kSelectCases[] = {
    {"empty TABLES.IN", "", "T A NUMBER #", "", ""},
    {"TABLES.IN of whitespace only", " \r\n\t\n\f\v ", "T A NUMBER #", "", ""},
    {"several names on one line, one listed twice", "DEPT EMP\tDEPT\n", kDescribe,
     "SELECT (NUM) DEPTNO, (CHAR) DNAME FROM DEPT;\n"
     "SELECT (CHAR) ENAME, (CHAR) HIREDATE, (NUM) SAL, (CHAR) REMARK FROM EMP;\n"
     "SELECT (NUM) DEPTNO, (CHAR) DNAME FROM DEPT;\n",
     "DEPT(2)(0)\nEMP(4)(0)\nDEPT(2)(0)\n"},
    {"matched at a column name ahead of the heading", "B",
     "A\nB NUMBER\nC DATE\n#\nB\nX NUMBER\n#\n",
     "SELECT (NUM) NUMBER, (NUM) DATE, (NUM) B, (NUM) NUMBER FROM B;\n", "B(4)(0)\n"},
    {"matched at a type word", "DATE", "A C DATE D NUMBER # DATE E NUMBER #",
     "SELECT (NUM) D FROM DATE;\n", "DATE(1)(0)\n"},
    {"matched at a length", "14", "A N VARCHAR 14 M DATE #", "SELECT (CHAR) M FROM 14;\n",
     "14(1)(0)\n"},
    {"matched at a # word", "#", "A N NUMBER # Q DATE #", "SELECT (CHAR) Q FROM #;\n", "#(1)(0)\n"},
    {"type words keep their case; a length after one is the next column name", "T",
     "T A varchar 10 NUMBER #", "SELECT (NUM) A, (NUM) 10 FROM T;\n", "T(2)(0)\n"},
    {"Date and VARCHAR2 are ordinary type words", "T", "T A Date B VARCHAR2 C DATE D VARCHAR 5 #",
     "SELECT (NUM) A, (NUM) B, (CHAR) C, (CHAR) D FROM T;\n", "T(4)(0)\n"},
    {"heading followed by #", "T", "T # A NUMBER", "SELECT  FROM T;\n", "T(0)(0)\n"},
    {"heading as the last word", "T", "X A NUMBER # T\n\n", "SELECT  FROM T;\n", "T(0)(0)\n"},
    {"a longer # word ends the list", "T", "T A NUMBER #END B NUMBER #", "SELECT (NUM) A FROM T;\n",
     "T(1)(0)\n"},
    {"description ending at the end of the file", "T", "T A NUMBER B DATE",
     "SELECT (NUM) A, (CHAR) B FROM T;\n", "T(2)(0)\n"},
    {"words compared whole, not by prefix", "EMP EMPLOYEES",
     "EMPLOYEES_X A NUMBER # EMPL B NUMBER # emp C DATE #",
     "<TABLE NOT FOUND>\n<TABLE NOT FOUND>\n", ""},
    {"names longer than 25 characters work whole", "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG",
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEF X NUMBER # "
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG A_COLUMN_NAME_OF_THIRTY_CHARS_ NUMBER #",
     "SELECT (NUM) A_COLUMN_NAME_OF_THIRTY_CHARS_ FROM A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG;\n",
     "A_TABLE_NAME_OF_FORTY_CHARACTERS_ABCDEFG(1)(0)\n"},
    {"column names of 24 characters and longer, among short ones, table after table", "U T U",
     "T COLUMN_NAME_OF_24_CHARS_ NUMBER D DATE COLUMN_NAME_OF_25_CHARS_X NUMBER # "
     "U E NUMBER C_NAME_OF_THIRTY_CHARACTERS_A DATE F NUMBER #",
     "SELECT (NUM) E, (CHAR) C_NAME_OF_THIRTY_CHARACTERS_A, (NUM) F FROM U;\n"
     "SELECT (NUM) COLUMN_NAME_OF_24_CHARS_, (CHAR) D, (NUM) COLUMN_NAME_OF_25_CHARS_X FROM T;\n"
     "SELECT (NUM) E, (CHAR) C_NAME_OF_THIRTY_CHARACTERS_A, (NUM) F FROM U;\n",
     "U(3)(0)\nT(3)(0)\nU(3)(0)\n"},
    {"VARCHAR without an integer", "T", "T A VARCHAR B NUMBER #",
     "SELECT (CHAR) A, (NUM) B FROM T;\n", "T(2)(0)\n"},
    {"cut off after a column name", "T", "T A NUMBER B", "SELECT (NUM) A, (NUM) B FROM T;\n",
     "T(2)(0)\n"},
    {"cut off after VARCHAR", "T", "T A NUMBER B VARCHAR\n", "SELECT (NUM) A, (CHAR) B FROM T;\n",
     "T(2)(0)\n"},
    {"Ctrl-Z ends both files", "T\x1aU", "T A NUMBER\x1a B DATE #", "SELECT (NUM) A FROM T;\n",
     "T(1)(0)\n"},
    {"CR LF and LF alike, CR anywhere dropped", "T\r\n", "T\r\nA\r\nVAR\rCHAR\r\n12\r\n#\r\n",
     "SELECT (CHAR) A FROM T;\n", "T(1)(0)\n"},
};

TEST(Tabexport, SelectLines) {
  for (const SelectCase& c : kSelectCases) {
    // The missing dump is itself part of the check: it must give zero rows and not a stop, which
    // run_in_memory would report as a failure.
    MemoryRun run = run_in_memory(c.tables, c.describe, std::nullopt);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

// Lengths follow C integer notation and are cut to 16 bits. 010 is octal 8 and 0x41 is 65; 70000 -
// 65536 gives 4464, 65601 - 65536 gives 65, and -32769 + 65536 gives 32767. A column without a
// length, whether a DATE, a NUMBER or a bare VARCHAR, gets 0.
TEST(ReadColumns, LengthsNamesAndCount) {
  struct Case {
    std::string entries;
    std::vector<std::string> names;
    std::vector<std::int16_t> lengths;
  };
  const Case cases[] = {
      {"ENAME VARCHAR 10 HIREDATE DATE SAL NUMBER REMARK VARCHAR 200 #",
       {"ENAME", "HIREDATE", "SAL", "REMARK"},
       {10, 0, 0, 200}},
      {"A VARCHAR 010 B VARCHAR 0x41 C VARCHAR 0X41 D VARCHAR 0",
       {"A", "B", "C", "D"},
       {8, 65, 65, 0}},
      {"A VARCHAR -5 B VARCHAR +7 C VARCHAR 70000 D VARCHAR 65601 E VARCHAR -32769",
       {"A", "B", "C", "D", "E"},
       {-5, 7, 4464, 65, 32767}},
      {"A VARCHAR B VARCHAR", {"A", "B"}, {0, 0}},
      {"#", {}, {}},
  };
  for (const Case& c : cases) {
    common::testing::MemorySource source(c.entries);
    common::WordReader describe(source);
    tabexport::TableDescription table;
    // The entries start where the search for a heading would have left the reader, so the name has
    // to be filled in by hand.
    table.table_name = "T";
    tabexport::read_columns(describe, table);
    // A wrong count ends the test here, before the loop compares entries that may not have been
    // filled.
    ASSERT_EQ(table.column_count, static_cast<std::int16_t>(c.names.size())) << c.entries;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(table.column_names[i], c.names[i]) << c.entries;
      EXPECT_EQ(table.column_lengths[i], c.lengths[i]) << c.entries;
    }
  }
}

// A description of `count` columns C1, C2, ... of type NUMBER.
TEST(ReadColumns, MoreThanMaxColumnsIsAStopAndKeepsFinishedLines) {
  MemoryRun full = run_in_memory("T", "T" + columns(100) + " #", std::nullopt);
  EXPECT_EQ(full.export_out, "T(100)(0)\r\n");

  common::testing::MemoryFiles files;
  files.inputs["TABLES.IN"] = "T U";
  files.inputs["DESCRIBE.IN"] = "T A DATE # U" + columns(101) + " #";
  std::optional<common::Stop> stop;
  ASSERT_TRUE(stops_with([&] { tabexport::main_loop(files, [](std::string_view) {}); },
                         common::kErrorRange, tabexport::kPlaceTooManyColumns, &stop));
  EXPECT_EQ(stop->file(), "DESCRIBE.IN");
  EXPECT_EQ(stop->detail(), "table \"U\" has more than 100 columns");
  EXPECT_EQ(files.outputs["DISPATCH.OUT"], "SELECT (CHAR) A FROM T;\r\n");
  EXPECT_EQ(files.outputs["EXPORT.OUT"], "T(1)(0)\r\n");
}

// A repeated name is handled like a new one: the block in the dump is not used up by the first
// export, so the second writes the same header and field lines again.
TEST(Tabexport, SameNameTwiceExportsTheBlockTwice) {
  MemoryRun run = run_in_memory("EMP EMP", kDescribe, kDispatchIn);
  // The cut at the first line feed keeps EMP's SELECT line with its CR LF and drops the line for
  // NOPE, which is not in this run.
  EXPECT_EQ(run.dispatch_out, kDispatchOut.substr(0, kDispatchOut.find('\n') + 1) +
                                  kDispatchOut.substr(0, kDispatchOut.find('\n') + 1));
  EXPECT_EQ(run.export_out, kExport + kExport);
}

// Names that would make the SELECT line unsafe SQL.
struct UnsafeCase {
  // Appears in the failure messages, like the name of a SELECT case.
  const char* name;
  std::string tables;
  std::string describe;
  std::string dispatch_out;
  std::string export_out;
  std::vector<std::string> warnings;
};

// An unsafe name costs its own table and no other: the first case still exports EMP before it and
// GOOD after it. A table gives one warning, for its first unsafe name, so Y(1) is reported and Z--
// is not. In the warning a quote and a backslash get a backslash in front, and control or
// non-ASCII bytes become \x with two upper-case hex digits, as \xC3\xA9. The last case has an
// empty description, which shows that the table name is checked before it is searched for.
const UnsafeCase kUnsafeCases[] = {
    {"unsafe table name between safe ones",
     "EMP A;B GOOD",
     "EMP X NUMBER # A;B C NUMBER # GOOD D DATE #",
     "SELECT (NUM) X FROM EMP;\n<TABLE NOT FOUND>\nSELECT (CHAR) D FROM GOOD;\n",
     "EMP(1)(1)\nX \"1\"\nGOOD(1)(1)\nD \"3\"\n",
     {"table name \"A;B\" is not a plain identifier; the table is skipped"}},
    {"the first unsafe column name is named",
     "T",
     "T X NUMBER Y(1) DATE Z-- NUMBER #",
     "<TABLE NOT FOUND>\n",
     "",
     {"table \"T\": \"Y(1)\" is not a plain identifier; the table is skipped"}},
    {"control and other bytes are shown escaped",
     "T",
     "T A\x01\"\\\xc3\xa9 NUMBER #",
     "<TABLE NOT FOUND>\n",
     "",
     {"table \"T\": \"A\\x01\\\"\\\\\\xC3\\xA9\" is not a plain identifier; the table is skipped"}},
    {"a DEL byte is escaped like the other control bytes",
     "T\x7f",
     "",
     "<TABLE NOT FOUND>\n",
     "",
     {"table name \"T\\x7F\" is not a plain identifier; the table is skipped"}},
};

TEST(UnsafeNames, TableSkippedWithWarning) {
  // One dump serves the whole table of cases. It has blocks for A;B and T too, so a skipped table
  // would show up in EXPORT.OUT with a row if its export were made after all.
  const std::string dump = "EMP\n1\n#\nA;B\n2\n#\nGOOD\n3\n#\nT\n4\n#\n";
  for (const UnsafeCase& c : kUnsafeCases) {
    MemoryRun run = run_in_memory(c.tables, c.describe, dump);
    // One skipped table is enough for this status, even when other tables of the run were
    // exported.
    EXPECT_EQ(run.status, tabexport::kExitTableSkipped) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
    EXPECT_EQ(run.warnings, c.warnings) << c.name;
  }
}

// Dots, underscores, digits, $, # and @ are accepted in table and column names, in either letter
// case. The semicolon in A;B is not.
TEST(UnsafeNames, PlainIdentifiersPassAndUndescribedUnsafeNamesAreSkipped) {
  MemoryRun run = run_in_memory("S.x_$#@9 A;B", "S.x_$#@9 aZ.B$_#@0 NUMBER #", std::nullopt);
  EXPECT_EQ(run.status, tabexport::kExitTableSkipped);
  EXPECT_EQ(run.dispatch_out, crlf("SELECT (NUM) aZ.B$_#@0 FROM S.x_$#@9;\n<TABLE NOT FOUND>\n"));
  EXPECT_EQ(run.warnings,
            std::vector<std::string>{
                "table name \"A;B\" is not a plain identifier; the table is skipped"});

  // NOPE is as undescribed as A;B was, but it is a plain identifier: it gets no warning and leaves
  // the status at 0. The status therefore tells a refused name from an absent one, though
  // DISPATCH.OUT has the same line for both.
  run = run_in_memory("S.x_$#@9 NOPE", "S.x_$#@9 aZ.B$_#@0 NUMBER #", std::nullopt);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.warnings.empty());
}

// End-to-end runs of the program in a scratch folder.

TEST(TabexportProgram, ExampleRunReplacesOldOutputs) {
  ProgramInput input = example_files();
  // Far longer than the new output, so that an old file overwritten in place and not cut would
  // leave a tail of x behind.
  input.files["DISPATCH.OUT"] = std::string(10000, 'x');
  input.files["EXPORT.OUT"] = "old\r\n";
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, tabexport::kExitNormal);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // The expected folder starts from the inputs, so the comparison also fails if the run changes
  // one of them or leaves an extra file.
  auto expected = example_files().files;
  expected["DISPATCH.OUT"] = kDispatchOut;
  expected["EXPORT.OUT"] = kExport;
  EXPECT_EQ(run.files, expected);
}

// The export reads DISPATCH.IN once for the index and then goes back to each block: a dump that
// cannot go back, a named pipe, is the read fault, with the lines finished before it.
TEST(TabexportProgram, EmptyTablesNeedNoDescription) {
  ProgramInput input;
  // DESCRIBE.IN and DISPATCH.IN are absent: with no table name there is no need to open them, but
  // both outputs must still be created, empty.
  input.files = {{"TABLES.IN", "\r\n"}};
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, tabexport::kExitNormal);
  EXPECT_EQ(run.err, "");
  std::map<std::string, std::string> expected = {
      {"TABLES.IN", "\r\n"}, {"DISPATCH.OUT", ""}, {"EXPORT.OUT", ""}};
  EXPECT_EQ(run.files, expected);
}

TEST(TabexportProgram, UnsafeNameWarnsAndEndsWithStatusOne) {
  ProgramInput input = example_files();
  input.files["TABLES.IN"] = "EMP X';DROP";
  // kDescribe ends with a line end, so the added heading is a word of its own. The table is
  // described and its column name is plain, which leaves the table name as the sole reason for the
  // skip.
  input.files["DESCRIBE.IN"] = kDescribe + "X';DROP A NUMBER #";
  auto run = run_program(TABEXPORT_PATH, input);
  EXPECT_EQ(run.exit_status, tabexport::kExitTableSkipped);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tabexport: table name \"X';DROP\" is not a plain identifier; the table is skipped\n");
  // The first line of the example output is EMP's SELECT; the refused name then takes the same
  // line as a table that is not found.
  EXPECT_EQ(run.files["DISPATCH.OUT"],
            kDispatchOut.substr(0, kDispatchOut.find('\n') + 1) + "<TABLE NOT FOUND>\r\n");
  // The skip comes after EMP and must not cost any of its exported rows.
  EXPECT_EQ(run.files["EXPORT.OUT"], kExport);
}

TEST(TabexportProgram, Arguments) {
  common::testing::expect_standard_arguments(TABEXPORT_PATH, "tabexport", example_files(),
                                             "TABLES.IN", {"DISPATCH.OUT", "EXPORT.OUT"});
}

// Out of memory, wherever it happens, is the clear stop, with every finished line in the files.
TEST(TabexportProgram, OutOfMemoryIsAClearStop) {
  int stops =
      common::testing::expect_out_of_memory_stops(TABEXPORT_FAILING_MEMORY_PATH, example_files(), 1,
                                                  "", "tabexport: not enough memory (error 8)\n");
  // With no stop at all, the checks on the message and the files would have passed without testing
  // anything.
  EXPECT_GT(stops, 0);
}

}  // namespace
