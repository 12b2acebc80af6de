/*
 * Tests the name set and the reading ahead built on it. The set must give stable numbers through
 * repeats, growth and shrinking, and a read failure must reach the run at the same point as in the
 * reference, which does not read ahead.
 */
#include "tabexport/table_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using common::testing::FailingFiles;
using tabexport::NameSet;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_files;
using tabexport::testing::run_in_memory;
using tabexport::testing::run_reference;

TEST(TableNames, ReadFailureMetAheadComesInItsPlace) {
  // The export reads ahead from A on and meets the failure after C; A, B and C still get their
  // turns, then the failure ends the run, as it does without reading ahead.
  FailingFiles files;
  files.inputs = {{"TABLES.IN", "A B C D"},
                  {"DESCRIBE.IN", "A X NUMBER # C X NUMBER #"},
                  {"DISPATCH.IN", "C\n3\n#\nA\n1\n"}};
  files.failing = "TABLES.IN";
  // "A B C " gets through: the space closes C, so it counts as a whole name, and D is not reached.
  files.good = 6;
  // Copied before the first run, which leaves its outputs in `files`.
  FailingFiles model_files = files;
  MemoryRun run = run_files(files);
  EXPECT_EQ(run, run_reference(model_files));
  EXPECT_EQ(run.stop, "tabexport: TABLES.IN: read fault (error 30)\n");
  EXPECT_EQ(run.dispatch_out,
            crlf("SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM C;\n"));
  EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nC(1)(1)\nX \"3\"\n"));
}

TEST(NameSet, EachNameOnceNumberedInTheOrderOfItsFirstInsertion) {
  // The lengths cover the hash's paths: 100 bytes are twelve whole chunks and a tail of 4,
  // ABCDEFGH is one chunk without a tail, and ABCDEFGHI and ABCDEFGHX differ just in their
  // one-byte tails.
  const std::string long_name(100, 'L');
  const std::pair<std::string, NameSet::Id> cases[] = {
      {"A", 0},       {"B", 1},        {"A", 0},         {"AB", 2},      {"a", 3},
      {long_name, 4}, {"ABCDEFGH", 5}, {"ABCDEFGHI", 6}, {long_name, 4}, {"ABCDEFGHX", 7},
  };
  NameSet set;
  for (const auto& [name, id] : cases)
    EXPECT_EQ(set.insert(name), id) << name;
  EXPECT_EQ(set.size(), 8u);
  for (const auto& [name, id] : cases) {
    EXPECT_EQ(set.find(name), id) << name;
    EXPECT_EQ(set[id], name);
  }
  // Prefixes and extensions of stored names must not be taken for them.
  for (const char* other : {"C", "ABC", "ABCDEFG", "ABCDEFGHIJ", "L"})
    EXPECT_EQ(set.find(other), NameSet::kNone) << other;
}

TEST(NameSet, EveryNameFoundAfterTheTableGrows) {
  NameSet set;
  // From 16 slots the table doubles 14 times, to 262144, the first size at least twice the 100000
  // names.
  for (NameSet::Id id = 0; id < 100000; ++id)
    ASSERT_EQ(set.insert("T" + std::to_string(id)), id);
  set.shrink_to_fit();
  for (NameSet::Id id = 0; id < 100000; ++id) {
    ASSERT_EQ(set.find("T" + std::to_string(id)), id);
    ASSERT_EQ(set[id], "T" + std::to_string(id));
  }
  EXPECT_EQ(set.find("T100000"), NameSet::kNone);
}

}  // namespace
