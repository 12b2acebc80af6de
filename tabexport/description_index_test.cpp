#include "tabexport/description_index.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using common::testing::FailingFiles;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_files;
using tabexport::testing::run_in_memory;
using tabexport::testing::run_reference;

// The description of a name follows the first word of DESCRIBE.IN equal to it, wherever it
// stands; run_in_memory() checks the index against the search from the start of the file.
TEST(Descriptions, FirstEqualWordWhereverItStands) {
  struct Case {
    const char* name;
    std::string tables;
    std::string describe;
    std::string dispatch_out;
  };
  const std::string long_name(100, 'N');  // longer than a message shows
  const Case cases[] = {
      {"a name longer than a message shows, beside a short one", "A " + long_name,
       "A X NUMBER # " + long_name + " Y DATE # " + long_name + "X Z DATE #",
       "SELECT (NUM) X FROM A;\nSELECT (CHAR) Y FROM " + long_name + ";\n"},
      {"a name first met as a column name", "A B", "A B NUMBER # B C DATE #",
       "SELECT (NUM) B FROM A;\nSELECT (NUM) NUMBER, (NUM) B, (NUM) DATE FROM B;\n"},
      {"a name first met as a type word", "B A", "A X B Y DATE # B C DATE #",
       "SELECT (CHAR) Y FROM B;\nSELECT (NUM) X, (CHAR) Y FROM A;\n"},
      {"a repeated name, and one never found", "A N A", "A X NUMBER #",
       "SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM A;\n"},
      {"a description cut by the end of the file", "B A", "A X NUMBER # B Y VARCHAR",
       "SELECT (CHAR) Y FROM B;\nSELECT (NUM) X FROM A;\n"},
      {"a heading as the file's last word", "A", "X Y # A", "SELECT  FROM A;\n"},
      {"CRs inside words are dropped", "AB", "A\rB X\r\r1 VAR\rCHAR 9\r#",
       "SELECT (CHAR) X1 FROM AB;\n"},
      {"words that only begin or end like the name", "AB", "ABC X NUMBER # BAB # AB Y DATE #",
       "SELECT (CHAR) Y FROM AB;\n"},
      {"nothing after a Ctrl-Z", "A B", "A X NUMBER # \x1a B Y DATE #",
       "SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\n"},
      {"names that are no plain identifier are not looked for", "A;B A", "A;B X NUMBER # A #",
       "<TABLE NOT FOUND>\nSELECT  FROM A;\n"},
  };
  for (const Case& c : cases) {
    MemoryRun run = run_in_memory(c.tables, c.describe, std::nullopt);
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
  }
}

TEST(Descriptions, ReadFailureComesAtTheFirstSearchThatMeetsIt) {
  // DESCRIBE.IN fails to read after its first 13 bytes, "A X NUMBER # ": A is found before the
  // failure, every time; the search for B meets it, after A's lines, as the search from the start
  // of the file does; and so does the reading of the columns of C, whose name comes before it.
  for (const char* tables : {"A A B A", "C"}) {
    FailingFiles files;
    files.inputs = {{"TABLES.IN", tables},
                    {"DESCRIBE.IN", "A X NUMBER # C Y DATE # B Z DATE #"},
                    {"DISPATCH.IN", "A\n1\n"}};
    files.failing = "DESCRIBE.IN";
    files.good = std::string_view(tables) == "C" ? 16 : 13;
    FailingFiles model_files = files;
    MemoryRun run = run_files(files);
    EXPECT_EQ(run, run_reference(model_files));
    EXPECT_EQ(run.stop, "tabexport: DESCRIBE.IN: read fault (error 30)\n");
    if (std::string_view(tables) == "C") {
      EXPECT_EQ(run.dispatch_out, "");
    } else {
      EXPECT_EQ(run.dispatch_out, crlf("SELECT (NUM) X FROM A;\nSELECT (NUM) X FROM A;\n"));
      EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nA(1)(1)\nX \"1\"\n"));
    }
  }
}

}  // namespace
