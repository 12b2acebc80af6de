/*
 * Tests the limits on word length and on the names shown in messages, by whole runs on files in
 * memory. The long-word cases compare the run with the reference run and then check the stop line
 * and both outputs. They call the two runs directly, because run_in_memory also checks that a run
 * ends without a stop. The unsafe-name test expects no stop, so it uses run_in_memory and looks at
 * the warnings alone.
 */
#include "tabexport/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using tabexport::testing::MemoryRun;
using tabexport::testing::replace_all;
using tabexport::testing::run_files;
using tabexport::testing::run_in_memory;
using tabexport::testing::run_reference;

// Words of TABLES.IN and DESCRIBE.IN longer than 65536 bytes end the run, named by their first
// 64 bytes; 65536 bytes are fine. One met while TABLES.IN is read ahead ends the run where the
// main loop reaches it.
TEST(LongWords, AreAStopNamingTheFile) {
  const std::string limit(65536, 'N');
  const std::string over(65537, 'N');
  const std::string shown = "\"" + std::string(64, 'N') + "...\"";
  struct Case {
    const char* name;
    std::string tables;
    std::string describe;
    std::string stop;
    std::string dispatch_out;
    std::string export_out;
  };
  // The long table name stands between two A's: the first A is exported in full, and the second
  // leaves no trace because the stop comes before it. In the DESCRIBE.IN cases both outputs stay
  // empty, even where column B was read before the long word.
  const Case cases[] = {
      {"a table name of 65536 bytes", limit, "A B DATE #", "", "<TABLE NOT FOUND>\n", ""},
      {"a column name of 65536 bytes", "A", "A " + limit + " DATE #", "",
       "SELECT (CHAR) " + limit + " FROM A;\n", "A(1)(1)\n" + limit + " \"1\"\n"},
      {"a table name", "A " + over + " A", "A B DATE #",
       "tabexport: TABLES.IN: word " + shown + " is longer than 65536 bytes\n",
       "SELECT (CHAR) B FROM A;\n", "A(1)(1)\nB \"1\"\n"},
      {"NUL bytes as a table name", std::string(70000, '\0'), "A B DATE #",
       "tabexport: TABLES.IN: word \"" +
           replace_all(std::string(64, '\0'), std::string(1, '\0'), "\\x00") +
           "...\" is longer than 65536 bytes\n",
       "", ""},
      {"a word before the heading", "A", "X " + over + " # A B DATE #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
      {"a column name", "A", "A B DATE " + over + " NUMBER #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
      {"a type word", "A", "A B " + over + " #",
       "tabexport: DESCRIBE.IN: word " + shown + " is longer than 65536 bytes\n", "", ""},
  };
  for (const Case& c : cases) {
    common::testing::MemoryFiles files;
    files.inputs = {
        {"TABLES.IN", c.tables}, {"DESCRIBE.IN", c.describe}, {"DISPATCH.IN", "A\n1\n"}};
    // Copied before the first run, so that the reference run starts from the same untouched files.
    common::testing::MemoryFiles model_files = files;
    MemoryRun run = run_files(files);
    EXPECT_EQ(run, run_reference(model_files)) << c.name;
    EXPECT_EQ(run.stop, c.stop) << c.name;
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(UnsafeNames, WarningShowsLongNamesCut) {
  // 1 + 62 + 1 = 64 bytes, the longest name shown whole; the ";" at its end is what makes it
  // unsafe. One more byte in name65 brings on the cut.
  const std::string name64 = "A" + std::string(62, 'x') + ";";
  const std::string name65 = name64 + "Z";
  MemoryRun run =
      run_in_memory(name64 + " " + name65 + " T", "T " + name65 + " DATE #", std::nullopt);
  // T is a plain name, so the third warning is about its column and takes the form naming both.
  // The first two differ only in the dots, since name65 begins with the whole of name64.
  EXPECT_EQ(
      run.warnings,
      (std::vector<std::string>{
          "table name \"" + name64 + "\" is not a plain identifier; the table is skipped",
          "table name \"" + name64 + "...\" is not a plain identifier; the table is skipped",
          "table \"T\": \"" + name64 + "...\" is not a plain identifier; the table is skipped"}));
}

}  // namespace
