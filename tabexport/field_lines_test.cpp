#include "tabexport/field_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_in_memory;

// The field lines of a table T, described by `describe`, from its block `block` of DISPATCH.IN.
struct FieldCase {
  const char* name;
  std::string describe;
  std::string block;
  std::string export_out;  // "\n" stands for CR LF
};

const std::string kColumn70(70, 'C');
const std::string kValue64(64, 'v');
const std::string kValue65 = kValue64 + "w";
const std::string kValue100(100, 'h');

const FieldCase kFieldCases[] = {
    {"<NULL> exactly is empty; an empty line too", "T A NUMBER #",
     "<NULL>\n\n <NULL>\n<NULL> \n<null>\n",
     "T(1)(5)\nA \"\"\nA \"\"\nA \" <NULL>\"\nA \"<NULL> \"\nA \"<null>\"\n"},
    {"lengths shown above 64 only, signed",
     "T A VARCHAR 64 B VARCHAR 65 C VARCHAR 0101 D VARCHAR 40000 #", "w\nx\ny\nz\n",
     "T(4)(1)\nA \"w\"\nB(65) \"x\"\nC(65) \"y\"\nD \"z\"\n"},
    {"values written unchanged, quotes included", "T A NUMBER #", "a\"b\" \t\"\n",
     "T(1)(1)\nA \"a\"b\" \t\"\"\n"},
    {"values of 64, 65 and 100 bytes come out whole", "T A NUMBER #",
     kValue64 + "\n" + kValue65 + "\n" + kValue100 + "\n",
     "T(1)(3)\nA \"" + kValue64 + "\"\nA \"" + kValue65 + "\"\nA \"" + kValue100 + "\"\n"},
    {"<NULL> under a column name of 70 bytes is the empty value", "T " + kColumn70 + " NUMBER #",
     "<NULL>\nx\n", "T(1)(2)\n" + kColumn70 + " \"\"\n" + kColumn70 + " \"x\"\n"},
};

TEST(FieldLines, Cases) {
  for (const FieldCase& c : kFieldCases) {
    MemoryRun run = run_in_memory("T", c.describe, "T\n" + c.block + "#\n");
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(FieldLines, HeadOfTheLine) {
  struct Case {
    std::string name;
    std::int16_t length;
    std::string head;
  };
  const Case cases[] = {
      {"A", 0, "A \""},  {"B", 64, "B \""},           {"C", 65, "C(65) \""},
      {"D", -5, "D \""}, {"E", 32767, "E(32767) \""}, {kColumn70, 100, kColumn70 + "(100) \""},
  };
  for (const Case& c : cases) {
    tabexport::TableDescription table;
    table.column_count = 1;
    table.column_names.set(0, c.name);
    table.column_lengths[0] = c.length;
    EXPECT_EQ(tabexport::field_line_head(table, 0), c.head) << c.name;
  }
}

// A head of 64 bytes is copied in the spare bytes after a line; one of 65 (a name of 63
// characters) or more goes the long way.
TEST(FieldLines, HeadsAroundTheSpareBytes) {
  for (std::size_t length : {62, 63, 64}) {
    const std::string name(length, 'N');
    MemoryRun run = run_in_memory("T", "T " + name + " NUMBER #", "T\n1\n2\n#\n");
    EXPECT_EQ(run.status, tabexport::kExitNormal) << length;
    EXPECT_EQ(run.export_out, crlf("T(1)(2)\n" + name + " \"1\"\n" + name + " \"2\"\n")) << length;
  }
}

TEST(FieldLines, LongLinesAreReadWhole) {
  // A value of 300 characters, and one longer than the reader's block, each stay one value, and
  // the values after them keep their columns.
  const std::string medium(300, 'm');
  const std::string huge(200000, 'h');
  std::string dump = "T\n" + medium + "\n1\n" + huge + "\r\n2\n#\n";
  MemoryRun run = run_in_memory("T", "T REMARK VARCHAR 300 N NUMBER #", dump);
  EXPECT_EQ(run.export_out, crlf("T(2)(2)\nREMARK(300) \"" + medium +
                                 "\"\nN \"1\"\nREMARK(300) \"" + huge + "\"\nN \"2\"\n"));
}

}  // namespace
