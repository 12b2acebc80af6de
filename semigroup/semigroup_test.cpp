#include "semigroup/semigroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "semigroup/record_reader.h"
#include "semigroup/rows.h"
#include "semigroup/testing/four_sets.h"
#include "semigroup/testing/outcome.h"
#include "semigroup/testing/reference.h"

namespace {

using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;

const std::string kSep = "------------------------------";

// One block as "semigrp.out" holds it: the printed set and table (given with "\n" line ends),
// the empty line, the verdict, the separator and the empty line.
std::string block(const std::string& table, const std::string& verdict) {
  return crlf(table + "\n" + verdict + "\n" + kSep + "\n\n");
}

using semigroup::testing::Outcome;
using semigroup::testing::outcome_of;

const semigroup::RowVariant kVariants[] = {
    semigroup::RowVariant::kPlain, semigroup::RowVariant::kSse41, semigroup::RowVariant::kAvx2,
    semigroup::RowVariant::kAvx512};

// The literal run; every variant that this processor runs, from whole blocks and from blocks too
// small to hold a record, must give the same bytes and the same stop.
Outcome check(const std::string& input) {
  Outcome reference = outcome_of(input, std::nullopt);
  for (semigroup::RowVariant variant : kVariants) {
    if (!semigroup::runs_here(variant)) continue;
    for (std::size_t block : {semigroup::kInputBlock, std::size_t{1000}, std::size_t{7}}) {
      Outcome outcome = outcome_of(input, variant, block);
      EXPECT_TRUE(outcome.out == reference.out)
          << "variant " << static_cast<int>(variant) << ", block " << block;
      EXPECT_EQ(outcome.stop_code, reference.stop_code);
      EXPECT_EQ(outcome.stop_place, reference.stop_place);
    }
  }
  return reference;
}

const std::string kZ2Table = "S = {a,b}\n #|ab\n -+--\n a|ab\n b|ba\n";
const std::string kZ2 = block(kZ2Table, "COMMUTATIVE SEMIGROUP");
const std::string kOneA = block("S = {a}\n #|a\n -+-\n a|a\n", "COMMUTATIVE SEMIGROUP");
const std::string kOneB = block("S = {b}\n #|b\n -+-\n b|b\n", "COMMUTATIVE SEMIGROUP");

using semigroup::testing::kFourInput;
const std::string kFourOutput =
    kZ2 +
    block("S = {a,b}\n #|ab\n -+--\n a|aa\n b|bb\n",
          "SEMIGROUP BUT NOT COMMUTATIVE  (a#b IS NOT EQUAL TO b#a)") +
    block("S = {a,b}\n #|ab\n -+--\n a|ba\n b|aa\n",
          "NOT A SEMIGROUP: (a#a)#b IS NOT EQUAL TO a#(a#b)") +
    block("S = {a,b}\n #|ab\n -+--\n a|ac\n b|bb\n",
          "NOT A SEMIGROUP: a#b = c  WHICH IS NOT AN ELEMENT OF THE SET");

struct Case {
  const char* name;
  std::string input;
  std::string output;
};

const Case kCases[] = {
    {"empty input", "", ""},
    {"the four verdicts", kFourInput, kFourOutput},
    {"one element, closed", "1\r\na\r\na\r\n", kOneA},
    {"one element, not closed", "1\r\na\r\nb\r\n",
     block("S = {a}\n #|a\n -+-\n a|b\n",
           "NOT A SEMIGROUP: a#a = b  WHICH IS NOT AN ELEMENT OF THE SET")},
    {"counts below 1 use up only their line; low 16 bits kept as signed",
     "0\r\n-3\r\n65536\r\n98304\r\n2147483647\r\n-2147483648\r\n"
     "65537\r\na\r\na\r\n$10001\r\nb\r\nb\r\n",
     kOneA + kOneB},
    {"-65535 is 1", "-65535\r\na\r\na\r\n", kOneA},
    {"empty and blank lines between records and at the end",
     "\r\n  \r\n\t\r\n1\r\na\r\na\r\n\r\n \t \r\n\r\n1\r\nb\r\nb\r\n\r\n   \r\n\r\n",
     kOneA + kOneB},
    {"text after the count, behind a blank, is ignored", "2 elements\r\nab\r\nab\r\nba\r\n", kZ2},
    {"characters beyond the count on element and table lines are ignored",
     "2\r\nabcd\r\nab!!\r\nbaxyz\r\n", kZ2},
    {"last table line without a line end", "2\r\nab\r\nab\r\nba", kZ2},
    {"Ctrl-Z at the start of a record ends the loop",
     "1\r\na\r\na\r\n\x1a"
     "1\r\nb\r\nb\r\n",
     kOneA},
    {"Ctrl-Z among the empty lines before a record ends the loop",
     "1\r\na\r\na\r\n\r\n  \x1a\r\n1\r\nb\r\nb\r\n", kOneA},
    {"Ctrl-Z after the last table line's entries makes the end test hold",
     "1\r\na\r\na \x1a\r\n1\r\nb\r\nb\r\n", kOneA},
    {"Ctrl-Z among the entries is an ordinary entry, and reading goes on after it",
     "2\r\nab\r\na\x1a"
     "b\r\nba\r\n1\r\nc\r\nc\r\n",
     block("S = {a,b}\n #|ab\n -+--\n a|a\x1a\n b|ba\n",
           "NOT A SEMIGROUP: a#b = \x1a  WHICH IS NOT AN ELEMENT OF THE SET") +
         block("S = {c}\n #|c\n -+-\n c|c\n", "COMMUTATIVE SEMIGROUP")},
    // The skip stops before the Ctrl-Z; row b takes it and the CR after it, and the skip then
    // takes the rest of the next line.
    {"Ctrl-Z among the ignored characters is the next line's first entry",
     "2\r\nab\r\naa  \x1a\r\nbb\r\n1\r\nc\r\nc\r\n",
     block("S = {a,b}\n #|ab\n -+--\n a|aa\n b|\x1a\r\n",
           "NOT A SEMIGROUP: b#a = \x1a  WHICH IS NOT AN ELEMENT OF THE SET") +
         block("S = {c}\n #|c\n -+-\n c|c\n", "COMMUTATIVE SEMIGROUP")},
    {"Ctrl-Z among the ignored characters of the element line is the first entry", "1\r\nc\x1a\r\n",
     block("S = {c}\n #|c\n -+-\n c|\x1a\n",
           "NOT A SEMIGROUP: c#c = \x1a  WHICH IS NOT AN ELEMENT OF THE SET")},
    {"the file ends inside a table", "2\r\nab\r\nab\r\n",
     block("S = {a,b}\n #|ab\n -+--\n a|ab\n b|\x1a\x1a\n",
           "NOT A SEMIGROUP: b#a = \x1a  WHICH IS NOT AN ELEMENT OF THE SET")},
    {"the file ends inside a table line", "2\r\nab\r\nab\r\nb",
     block("S = {a,b}\n #|ab\n -+--\n a|ab\n b|b\x1a\n",
           "NOT A SEMIGROUP: b#b = \x1a  WHICH IS NOT AN ELEMENT OF THE SET")},
    // Row a takes 'a', CR and LF; the skip then swallows "XYZ" and its line end, and row b
    // starts on the line after it.
    {"a short table line takes its CR and LF as entries", "3\r\nabc\r\na\r\nXYZ\r\nbca\r\ncab\r\n",
     std::string("S = {a,b,c}\r\n #|abc\r\n -+---\r\n a|a\r\n\r\n b|bca\r\n c|cab\r\n\r\n") +
         "NOT A SEMIGROUP: a#b = \r  WHICH IS NOT AN ELEMENT OF THE SET\r\n" + kSep + "\r\n\r\n"},
    {"an LF alone inside a line is an entry", "2\r\nab\r\na\nb\r\nba\r\n",
     std::string("S = {a,b}\r\n #|ab\r\n -+--\r\n a|a\n\r\n b|ba\r\n\r\n") +
         "NOT A SEMIGROUP: a#b = \n  WHICH IS NOT AN ELEMENT OF THE SET\r\n" + kSep + "\r\n\r\n"},
    // Row 3 overwrites what row 1 gave for a (and the 'x' of a#a is overwritten within row 1).
    {"repeated elements keep the last value read and print identical rows",
     "3\r\naba\r\nabx\r\nbab\r\nbab\r\n",
     block("S = {a,b,a}\n #|aba\n -+---\n a|bab\n b|bab\n a|bab\n",
           "NOT A SEMIGROUP: (a#a)#a IS NOT EQUAL TO a#(a#a)")},
    {"the same elements, one repeated, in the next set",
     "3\r\naba\r\nabx\r\nbab\r\nbab\r\n3\r\naba\r\naaa\r\naaa\r\naba\r\n",
     block("S = {a,b,a}\n #|aba\n -+---\n a|bab\n b|bab\n a|bab\n",
           "NOT A SEMIGROUP: (a#a)#a IS NOT EQUAL TO a#(a#a)") +
         block("S = {a,b,a}\n #|aba\n -+---\n a|aba\n b|aaa\n a|aba\n",
               "NOT A SEMIGROUP: (b#a)#b IS NOT EQUAL TO b#(a#b)")},
    {"closure names the first failing entry in reading order", "2\r\nab\r\nax\r\nyb\r\n",
     block("S = {a,b}\n #|ab\n -+--\n a|ax\n b|yb\n",
           "NOT A SEMIGROUP: a#b = x  WHICH IS NOT AN ELEMENT OF THE SET")},
    {"a product that is a letter outside the set is no element", "2\r\nbc\r\nbb\r\nba\r\n",
     block("S = {b,c}\n #|bc\n -+--\n b|bb\n c|ba\n",
           "NOT A SEMIGROUP: c#c = a  WHICH IS NOT AN ELEMENT OF THE SET")},
    // 0x81 - 'a' is 32, which a look-up by its low bits takes for the first letter.
    {"a byte above the letters is no element, whatever its look-up gives", "1\r\na\r\n\x81\r\n",
     block("S = {a}\n #|a\n -+-\n a|\x81\n",
           "NOT A SEMIGROUP: a#a = \x81  WHICH IS NOT AN ELEMENT OF THE SET")},
    {"all entries the same element", "3\r\ncab\r\nbbb\r\nbbb\r\nbbb\r\n",
     block("S = {c,a,b}\n #|cab\n -+---\n c|bbb\n a|bbb\n b|bbb\n", "COMMUTATIVE SEMIGROUP")},
    // The CR ends the count line; the b after it starts the element line.
    {"a one-digit count line ended by a CR alone", "1\rb\r\nb\r\n", kOneB},
    {"a two-digit count line ended by a CR alone", "01\rb\r\nb\r\n", kOneB},
};

TEST(CheckSets, Table) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = check(c.input);
    EXPECT_EQ(outcome.out, c.output) << c.name;
    EXPECT_FALSE(outcome.stop_code.has_value()) << c.name << ": stop " << *outcome.stop_code;
  }
}

// Seventeen elements: a to p the integers modulo 16 under addition, a for 0, and q beside them,
// with q#y = y, x#q = x but a#q = q, and q#q = a. Closed; every triple that is not associative has
// q third, (x#y)#q against x#(y#q) with x + y = 0: only the 17th entry of a row shows it. The
// element line starts with b, so that b and q generate the set.
std::string sixteen_and_q_input() {
  std::vector<int> order = {1, 0};  // positions of the elements 0 to 15 and of q (16)
  for (int x = 2; x <= 16; ++x)
    order.push_back(x);
  auto op = [](int x, int y) {
    if (x < 16 && y < 16) return (x + y) % 16;
    if (x == 16 && y == 16) return 0;
    if (x == 16) return y;
    return x == 0 ? 16 : x;
  };
  std::string input = "17\r\n";
  for (int x : order)
    input += static_cast<char>('a' + x);
  input += "\r\n";
  for (int x : order) {
    for (int y : order)
      input += static_cast<char>('a' + op(x, y));
    input += "\r\n";
  }
  return input;
}

TEST(CheckSets, SeventeenElementsNotAssociativeOnlyAtTheLast) {
  Outcome outcome = check(sixteen_and_q_input());
  EXPECT_TRUE(outcome.out.ends_with(
      crlf("\nNOT A SEMIGROUP: (b#p)#q IS NOT EQUAL TO b#(p#q)\n" + kSep + "\n\n")))
      << outcome.out;
  EXPECT_FALSE(outcome.stop_code.has_value());
}

// The 26 letters with x#y = the letter (x + y) mod 26, and with x#y = x.
std::string full_input(bool cyclic) {
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::string input = "26\r\n" + letters + "\r\n";
  for (int x = 0; x < 26; ++x) {
    for (int y = 0; y < 26; ++y)
      input += static_cast<char>('a' + (cyclic ? (x + y) % 26 : x));
    input += "\r\n";
  }
  return input;
}

TEST(CheckSets, TwentySixElements) {
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  std::string head = "S = {a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z}\n #|" + letters +
                     "\n -+" + std::string(26, '-') + "\n";
  std::string cyclic_rows;
  std::string left_rows;
  for (int x = 0; x < 26; ++x) {
    cyclic_rows +=
        std::string(" ") + letters[x] + "|" + letters.substr(x) + letters.substr(0, x) + "\n";
    left_rows += std::string(" ") + letters[x] + "|" + std::string(26, letters[x]) + "\n";
  }
  Outcome cyclic = check(full_input(true));
  EXPECT_EQ(cyclic.out, block(head + cyclic_rows, "COMMUTATIVE SEMIGROUP"));
  Outcome left = check(full_input(false));
  EXPECT_EQ(left.out,
            block(head + left_rows, "SEMIGROUP BUT NOT COMMUTATIVE  (a#b IS NOT EQUAL TO b#a)"));
}

struct StopCase {
  const char* name;
  std::string input;
  std::string output;  // the blocks written before the stop
  int code;
  common::Place place;
};

const common::Place kInteger = common::kPlaceReadInteger;
const common::Place kCount = semigroup::kPlaceCountRange;
const common::Place kElement = semigroup::kPlaceElementRange;

const StopCase kStopCases[] = {
    {"a word for a count, after a complete block", "1\r\na\r\na\r\nabc\r\n1\r\nb\r\nb\r\n", kOneA,
     106, kInteger},
    {"letters joined to the count's digits", "1x\r\na\r\na\r\n", "", 106, kInteger},
    {"a count of 27, after a complete block", "1\r\na\r\na\r\n27\r\n", kOneA, 201, kCount},
    {"98303 is 32767", "98303\r\n", "", 201, kCount},
    {"a blank among the elements", "1\r\na\r\na\r\n2\r\na b\r\n", kOneA, 201, kElement},
    {"an element line shorter than its count", "3\r\nab\r\nabc\r\n", "", 201, kElement},
    {"an element line cut short by the end of the file", "2\r\na", "", 201, kElement},
    {"a count line at the end of the file", "1\r\n", "", 201, kElement},
    {"an upper-case element", "1\r\nA\r\nA\r\n", "", 201, kElement},
    {"the character after z as an element", "1\r\n{\r\n{\r\n", "", 201, kElement},
    {"LF-only line ends: the skip after the count takes the rest", "1\na\na\n", "", 201, kElement},
};

TEST(CheckSets, Stops) {
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = check(c.input);
    EXPECT_EQ(outcome.out, c.output) << c.name;
    ASSERT_TRUE(outcome.stop_code.has_value()) << c.name;
    EXPECT_EQ(*outcome.stop_code, c.code) << c.name;
    EXPECT_EQ(outcome.stop_place, c.place) << c.name;
  }
}

// A second, literal reading of the verdict rules over a small table keyed by characters: linear
// membership search, products looked up by character, positions from 1, first failure in i, j,
// k order. Gives the verdict line.
std::string reference_verdict(const std::string& elements, const std::string& rows) {
  int n = static_cast<int>(elements.size());
  std::array<std::array<char, 256>, 256> table{};
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      table[static_cast<unsigned char>(elements[r])][static_cast<unsigned char>(elements[c])] =
          rows[static_cast<std::size_t>(r * n + c)];
    }
  }
  auto op = [&](char x, char y) {
    return table[static_cast<unsigned char>(x)][static_cast<unsigned char>(y)];
  };
  auto member = [&](char c) { return elements.find(c) != std::string::npos; };
  auto s = [](char c) { return std::string(1, c); };
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      char p = op(elements[i], elements[j]);
      if (!member(p)) {
        return "NOT A SEMIGROUP: " + s(elements[i]) + "#" + s(elements[j]) + " = " + s(p) +
               "  WHICH IS NOT AN ELEMENT OF THE SET";
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        char x = elements[i], y = elements[j], z = elements[k];
        if (op(op(x, y), z) != op(x, op(y, z))) {
          return "NOT A SEMIGROUP: (" + s(x) + "#" + s(y) + ")#" + s(z) + " IS NOT EQUAL TO " +
                 s(x) + "#(" + s(y) + "#" + s(z) + ")";
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      char x = elements[i], y = elements[j];
      if (op(y, x) != op(x, y)) {
        return "SEMIGROUP BUT NOT COMMUTATIVE  (" + s(x) + "#" + s(y) + " IS NOT EQUAL TO " + s(y) +
               "#" + s(x) + ")";
      }
    }
  }
  return "COMMUTATIVE SEMIGROUP";
}

// Random small sets, repeated elements included, whose entries are mostly elements and whose
// tables are often associative: the verdict line (and so its witness) must match the reference.
TEST(Verdict, MatchesReferenceOnRandomSets) {
  std::mt19937 random(12345);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int seen[4] = {};
  std::string all_inputs;
  for (int round = 0; round < 20000; ++round) {
    int n = 1 + below(5);
    std::string elements;
    for (int p = 0; p < n; ++p)
      elements += static_cast<char>('a' + below(4));
    std::string rows;
    int kind = below(3);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        char entry;
        if (kind == 0) {
          entry = elements[static_cast<std::size_t>(r)];  // x#y = x: associative
        } else if (kind == 1 && below(15) == 0) {
          entry = static_cast<char>('a' + below(6));  // now and then no element
        } else {
          entry = elements[static_cast<std::size_t>(below(n))];
        }
        rows += entry;
      }
    }
    std::string input = std::to_string(n) + "\r\n" + elements + "\r\n";
    for (int r = 0; r < n; ++r)
      input += rows.substr(static_cast<std::size_t>(r * n), n) + "\r\n";

    Outcome outcome = outcome_of(input, std::nullopt);
    all_inputs += input;
    std::string expected = reference_verdict(elements, rows);
    std::size_t verdict_at = outcome.out.size() - (expected.size() + 2 + kSep.size() + 2 + 2);
    ASSERT_EQ(outcome.out.substr(verdict_at), crlf(expected + "\n" + kSep + "\n\n"))
        << "elements " << elements << ", rows " << rows;
    if (expected.find("WHICH") != std::string::npos) {
      ++seen[0];
    } else if (expected.find("SEMIGROUP: (") != std::string::npos) {
      ++seen[1];
    } else if (expected.find("BUT NOT") != std::string::npos) {
      ++seen[2];
    } else {
      ++seen[3];
    }
  }
  // Every verdict came up often enough for the comparison to mean something.
  for (int count : seen)
    EXPECT_GT(count, 500);
  // And the same sets in one run, for every variant.
  check(all_inputs);
}

// The kind of a verdict line: 0 not closed, 1 not associative, 2 not commutative, 3 both hold.
int verdict_kind(const std::string& verdict) {
  if (verdict.find("WHICH") != std::string::npos) return 0;
  if (verdict.find("SEMIGROUP: (") != std::string::npos) return 1;
  if (verdict.find("BUT NOT") != std::string::npos) return 2;
  return 3;
}

// Sets of up to 26 elements whose operations are associative in many ways (groups, semilattices,
// left zeros, rectangular bands, their products and sums), in a random order, now and then with a
// letter twice and one entry changed, and chains with one entry changed so that only the triples
// of one row fail: the verdict must match the reference, and every variant the literal run.
TEST(Verdict, LargeSetsMatchReference) {
  std::mt19937 random(2024);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int seen[4] = {};
  std::string all_inputs;
  for (int round = 0; round < 3000; ++round) {
    const int m = round % 4 == 0 ? 1 + below(8) : 9 + below(18);  // elements
    // The operation on 0 to m - 1.
    const int kind = below(9);
    const int groups = 1 + below(m);  // the product of a group and a left zero
    const int zeros = m / groups;
    int width = 1 + below(m);  // a rectangular band: a grid of rows of `width`
    while (m % width != 0)
      ++width;
    const int band = std::max(0, m - 2 - below(3));  // a left zero on top of a chain from here
    auto op = [&](int x, int y) {
      switch (kind) {
        case 6:
          return x - x % width + y % width;
        case 7:
          return x >= band && y >= band ? x : std::max(x, y);
        case 0:
          return (x + y) % m;
        case 1:
          return x;
        case 2:
        case 8:
          return std::max(x, y);
        case 3:
          return std::min(x + y, m - 1);
        case 4:
          return x * y % m;
        default:
          if (x >= groups * zeros || y >= groups * zeros) return x;  // a left zero beside it
          return ((x / zeros + y / zeros) % groups) * zeros + x % zeros;
      }
    };
    std::string letters = "abcdefghijklmnopqrstuvwxyz";
    std::shuffle(letters.begin(), letters.end(), random);
    std::vector<int> labels(static_cast<std::size_t>(m));
    for (int x = 0; x < m; ++x)
      labels[static_cast<std::size_t>(x)] = x;
    std::shuffle(labels.begin(), labels.end(), random);
    if (m < 26 && below(4) == 0) labels.insert(labels.begin() + below(m + 1), below(m));
    const int n = static_cast<int>(labels.size());
    std::string elements;
    for (int x : labels)
      elements += letters[static_cast<std::size_t>(x)];
    std::string rows;
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c)
        rows += letters[static_cast<std::size_t>(
            op(labels[static_cast<std::size_t>(r)], labels[static_cast<std::size_t>(c)]))];
    }
    // In a chain, x#y for y next above x becomes the element next below x: (x#x)#y fails, and
    // every triple that fails starts with x.
    const int x = 1 + below(std::max(m - 2, 1));
    if (kind == 8 && m >= 3 && n == m) {
      int r = 0;
      int c = 0;
      for (int p = 0; p < n; ++p) {
        if (labels[static_cast<std::size_t>(p)] == x) r = p;
        if (labels[static_cast<std::size_t>(p)] == x + 1) c = p;
      }
      rows[static_cast<std::size_t>(r * n + c)] = letters[static_cast<std::size_t>(x - 1)];
    } else if (below(3) == 0) {
      // One entry changed: to another element mostly, else to a letter outside or a line end.
      const int which = below(10);
      rows[static_cast<std::size_t>(below(n * n))] =
          which < 8              ? elements[static_cast<std::size_t>(below(n))]
          : which == 8 && m < 26 ? letters[static_cast<std::size_t>(m + below(26 - m))]
                                 : '\r';
    }
    std::string input = std::to_string(n) + "\r\n" + elements + "\r\n";
    for (int r = 0; r < n; ++r)
      input += rows.substr(static_cast<std::size_t>(r * n), static_cast<std::size_t>(n)) + "\r\n";
    all_inputs += input;

    Outcome outcome = outcome_of(input, std::nullopt);
    std::string expected = reference_verdict(elements, rows);
    ASSERT_TRUE(outcome.out.ends_with(crlf(expected + "\n" + kSep + "\n\n")))
        << "elements " << elements << ", rows " << rows << ":\n"
        << outcome.out;
    ++seen[verdict_kind(expected)];
  }
  for (int count : seen)
    EXPECT_GT(count, 100);
  check(all_inputs);
}

TEST(Verdict, WitnessPositions) {
  // b, a, b with x#y = x: closed and associative, so those two tests leave the positions as they
  // were; commutativity fails first at positions 1 and 2 (b#a = b, a#b = a).
  common::testing::MemorySource source("3\r\nbab\r\nbbb\r\naaa\r\nbbb\r\n");
  common::LineReader in(source);
  semigroup::testing::Set set;
  semigroup::testing::read_elements(in, semigroup::testing::read_count(in), set);
  semigroup::testing::read_table(in, set);
  std::int16_t first = -1, second = -1, third = -1;
  EXPECT_TRUE(semigroup::testing::check_closure(set, first, second));
  EXPECT_TRUE(semigroup::testing::check_associativity(set, first, second, third));
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(third, -1);
  EXPECT_FALSE(semigroup::testing::check_commutativity(set, first, second));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(semigroup::testing::is_element(set, 'a'));
  EXPECT_TRUE(semigroup::testing::is_element(set, 'b'));
  EXPECT_FALSE(semigroup::testing::is_element(set, 'c'));
  EXPECT_FALSE(semigroup::testing::is_element(set, '\0'));
  EXPECT_FALSE(semigroup::testing::is_element(set, 0xE1));
}

TEST(NarrowCount, LowSixteenBitsAsSigned) {
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {0, 0},      {1, 1},          {26, 26},         {32767, 32767}, {32768, -32768},
      {65535, -1}, {65536, 0},      {65537, 1},       {-1, -1},       {-65535, 1},
      {-65536, 0}, {-32769, 32767}, {2147483647, -1}, {INT32_MIN, 0}, {98330, -32742},
  };
  for (auto [value, expected] : cases) {
    EXPECT_EQ(semigroup::narrow_count(value), expected) << value;
  }
}

// End-to-end: the real program in a scratch folder.

const std::string kIn(semigroup::kInputName);
const std::string kOut(semigroup::kOutputName);

TEST(SemigroupProgram, WritesTheBlocks) {
  ProgramInput input;
  input.files = {{kIn, kFourInput}, {kOut, "old contents"}};
  auto run = run_program(SEMIGROUP_PATH, input);
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files.at(kOut), kFourOutput);
  EXPECT_EQ(run.files.at(kIn), kFourInput);

  input.files = {{kIn, ""}, {kOut, "old contents"}};
  run = run_program(SEMIGROUP_PATH, input);
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.files.at(kOut), "");
}

// The run in process: it reads and writes the program's own files, and closes the output.
TEST(SemigroupRun, ReadsAndWritesTheFiles) {
  common::testing::MemoryFiles files;
  files.inputs[kIn] = kFourInput;
  EXPECT_EQ(semigroup::run(files), 0);
  EXPECT_EQ(files.outputs.at(kOut), kFourOutput);

  common::testing::MemoryFiles missing;
  EXPECT_TRUE(common::testing::stops_with([&] { semigroup::run(missing); },
                                          common::kErrorFileNotFound, common::kPlaceOpen));
  EXPECT_EQ(missing.outputs.count(kOut), 0u);
}

TEST(SemigroupProgram, BlocksBeforeAStopReachTheFile) {
  // Far more output than one buffer holds, then a bad record.
  std::string many_in;
  std::string many_out;
  for (int i = 0; i < 3000; ++i) {
    many_in += kFourInput;
    many_out += kFourOutput;
  }
  const std::pair<std::string, std::string> bad_records[] = {
      {"two\r\n", "Runtime error 106 at 0002:0001.\r\n"},
      {"27\r\n", "Runtime error 201 at 0003:0001.\r\n"},
      {"2\r\na?\r\n", "Runtime error 201 at 0003:0002.\r\n"},
      {"1\r\n{\r\n{\r\n", "Runtime error 201 at 0003:0002.\r\n"},
  };
  for (const auto& [bad, message] : bad_records) {
    ProgramInput input;
    input.files = {{kIn, "1\r\na\r\na\r\n" + bad + "1\r\nb\r\nb\r\n"}};
    auto run = run_program(SEMIGROUP_PATH, input);
    EXPECT_EQ(run.exit_status, std::stoi(message.substr(14, 3))) << bad;
    EXPECT_EQ(run.out, message) << bad;
    EXPECT_EQ(run.files.at(kOut), kOneA) << bad;

    input.files = {{kIn, many_in + bad}};
    run = run_program(SEMIGROUP_PATH, input);
    EXPECT_EQ(run.out, message) << bad;
    EXPECT_TRUE(run.files.at(kOut) == many_out)
        << bad << ": " << run.files.at(kOut).size() << " bytes, not " << many_out.size();
  }
}

TEST(SemigroupProgram, Arguments) {
  ProgramInput input;
  input.files = {{kIn, kFourInput}};
  common::testing::expect_standard_arguments(SEMIGROUP_PATH, "semigroup", input, "semigrp.in",
                                             {kOut});
}

// Out of memory, wherever it happens, is the run-time stop 8, with the finished blocks in the file.
TEST(SemigroupProgram, OutOfMemoryIsARuntimeStop) {
  ProgramInput input;
  input.files = {{kIn, kFourInput}};
  int stops = common::testing::expect_out_of_memory_stops(
      SEMIGROUP_FAILING_MEMORY_PATH, input, 8, "Runtime error 008 at 0001:0007.\r\n", "");
  EXPECT_GT(stops, 0);
}

}  // namespace
