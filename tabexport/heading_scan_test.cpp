#include "tabexport/heading_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using tabexport::testing::MemoryRun;
using tabexport::testing::replace_all;
using tabexport::testing::run_in_memory;

// The block rules over several tables at once: the export must give what the rules say, and
// what the reference run gives (run_in_memory compares the two), with LF and with CR LF line
// ends alike. Every table has the one column X, "#" included.
struct BlockCase {
  const char* name;
  std::string tables;
  std::string dump;        // "\n" is also tried as CR LF
  std::string export_out;  // "\n" stands for CR LF
};

const BlockCase kBlockCases[] = {
    {"a heading inside another block", "A B", "A\n1\nB\n2\n#\nB\n9\n#\n",
     "A(1)(3)\nX \"1\"\nX \"B\"\nX \"2\"\nB(1)(1)\nX \"2\"\n"},
    {"a repeated name reads its block each time", "A B A", "B\n5\n#\nA\n1\n#\n",
     "A(1)(1)\nX \"1\"\nB(1)(1)\nX \"5\"\nA(1)(1)\nX \"1\"\n"},
    {"a name never found", "A N B", "A\n1\n#\nB\n2\n",
     "A(1)(1)\nX \"1\"\nN(1)(0)\nB(1)(1)\nX \"2\"\n"},
    {"blocks in the reverse order of the names", "C B A", "A\n1\n#\nB\n2\n3\n#\nC\n4\n#\n",
     "C(1)(1)\nX \"4\"\nB(1)(2)\nX \"2\"\nX \"3\"\nA(1)(1)\nX \"1\"\n"},
    {"a block cut by the end of the file, last line without line end", "B A", "A\n1\n#\nB\n2\n3",
     "B(1)(2)\nX \"2\"\nX \"3\"\nA(1)(1)\nX \"1\"\n"},
    {"a heading as the last line, without line end", "A B", "A\n1\n#\nB",
     "A(1)(1)\nX \"1\"\nB(1)(0)\n"},
    {"only the first equal line is the heading", "A", "A\n#\nA\n1\n#\n", "A(1)(0)\n"},
    {"a heading repeated after its block, with a name still to find", "A B",
     "A\n1\n#\nA\n2\n3\n#\nB\n4\n#\n", "A(1)(1)\nX \"1\"\nB(1)(1)\nX \"4\"\n"},
    {"a heading that begins with # ends the open block and opens its own", "A #",
     "A\n1\n#\n2\n#x\n3\n", "A(1)(1)\nX \"1\"\n#(1)(1)\nX \"2\"\n"},
    {"an empty line is a value; a line of CRs alone at the end is none", "A", "A\n\n\r\n1\n\r\r",
     "A(1)(3)\nX \"\"\nX \"\"\nX \"1\"\n"},
    {"every CR is dropped, in headings and values", "A B", "\rA\r\r\n1\r2\n<NU\rLL>\n\r#\nB\r",
     "A(1)(2)\nX \"12\"\nX \"\"\nB(1)(0)\n"},
    {"a Ctrl-Z ends the dump inside a block", "A B",
     "A\n1\n2\x1a"
     "3\nB\n4\n",
     "A(1)(2)\nX \"1\"\nX \"2\"\nB(1)(0)\n"},
    {"names compared whole, letter case included", "A AB a", "AB\n1\n#\nA \nA\n2\n#\na\n",
     "A(1)(1)\nX \"2\"\nAB(1)(1)\nX \"1\"\na(1)(0)\n"},
};

TEST(HeadingScan, BlockRules) {
  const std::string describe =
      "# X NUMBER # A X NUMBER # B X NUMBER # C X NUMBER # N X NUMBER # AB X NUMBER # a X NUMBER #";
  for (const BlockCase& c : kBlockCases) {
    for (std::string_view line_end : {"\n", "\r\n"}) {
      MemoryRun run = run_in_memory(c.tables, describe, replace_all(c.dump, "\n", line_end));
      EXPECT_EQ(run.export_out, crlf(c.export_out))
          << c.name << (line_end.size() == 2 ? " (CR LF)" : "");
    }
  }
}

}  // namespace
