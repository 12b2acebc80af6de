#include "tabexport/table_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using common::testing::FailingFiles;
using tabexport::BlockSizes;
using tabexport::NameWindow;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_files;
using tabexport::testing::run_in_memory;
using tabexport::testing::run_reference;

// The program's sizes, and windows of one name, of two, of a few (160 bytes), with the
// program's blocks.
const BlockSizes kSizesToTry[] = {
    {},
    {.window_names = 1},
    {.window_names = 2},
    {.name_window = 160},
};

TEST(TableNames, ReadFailureMetAheadComesInItsPlace) {
  // The export reads ahead from A on and meets the failure after C; A, B and C still get their
  // turns, then the failure ends the run, as it does without reading ahead, whatever the window.
  for (const BlockSizes& sizes : kSizesToTry) {
    FailingFiles files;
    files.inputs = {{"TABLES.IN", "A B C D"},
                    {"DESCRIBE.IN", "A X NUMBER # C X NUMBER #"},
                    {"DISPATCH.IN", "C\n3\n#\nA\n1\n"}};
    files.failing = "TABLES.IN";
    files.good = 6;
    FailingFiles model_files = files;
    MemoryRun run = run_files(files, sizes);
    EXPECT_EQ(run, run_reference(model_files)) << sizes.window_names;
    EXPECT_EQ(run.stop, "tabexport: TABLES.IN: read fault (error 30)\n");
    EXPECT_EQ(run.dispatch_out,
              crlf("SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM C;\n"));
    EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nC(1)(1)\nX \"3\"\n"));
  }
}

// Names served from windows of every size: each window is served by scans of its own, a name
// that does not fit starts the next, a repeat is found in whichever window it falls.
// run_in_memory() runs each case with windows of one name, two and a few too.
TEST(TableNames, WindowsGiveWhatOneTurnAtATimeGives) {
  const std::string long_name(200, 'L');  // longer than the window of 160 bytes
  struct Case {
    const char* name;
    std::string tables;
    std::string dispatch_out;  // "\n" stands for CR LF
    std::string export_out;
  };
  const Case cases[] = {
      {"repeats across windows", "A B A C A B A",
       "SELECT (NUM) X FROM A;\nSELECT (CHAR) Y FROM B;\nSELECT (NUM) X FROM A;\n"
       "<TABLE NOT FOUND>\nSELECT (NUM) X FROM A;\nSELECT (CHAR) Y FROM B;\n"
       "SELECT (NUM) X FROM A;\n",
       "A(1)(1)\nX \"1\"\nB(1)(2)\nY \"2\"\nY \"3\"\nA(1)(1)\nX \"1\"\nA(1)(1)\nX \"1\"\n"
       "B(1)(2)\nY \"2\"\nY \"3\"\nA(1)(1)\nX \"1\"\n"},
      {"names that are no plain identifier inside and after windows", "A x;y B x;y A",
       "SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (CHAR) Y FROM B;\n<TABLE NOT FOUND>\n"
       "SELECT (NUM) X FROM A;\n",
       "A(1)(1)\nX \"1\"\nB(1)(2)\nY \"2\"\nY \"3\"\nA(1)(1)\nX \"1\"\n"},
      {"a name larger than a window, between others", "B " + long_name + " A " + long_name,
       "SELECT (CHAR) Y FROM B;\nSELECT (NUM) W FROM " + long_name +
           ";\nSELECT (NUM) X FROM A;\n"
           "SELECT (NUM) W FROM " +
           long_name + ";\n",
       "B(1)(2)\nY \"2\"\nY \"3\"\n" + long_name + "(1)(1)\nW \"4\"\nA(1)(1)\nX \"1\"\n" +
           long_name + "(1)(1)\nW \"4\"\n"},
  };
  const std::string describe = "A X NUMBER # B Y DATE # " + long_name + " W NUMBER #";
  const std::string dump = "B\n2\n3\n#\nA\n1\n#\n" + long_name + "\n4\n";
  for (const Case& c : cases) {
    MemoryRun run = run_in_memory(c.tables, describe, dump);
    EXPECT_EQ(run.dispatch_out, crlf(c.dispatch_out)) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
    EXPECT_EQ(run.status, c.tables.find(';') == std::string::npos ? 0 : 1) << c.name;
  }
}

// Many windows: 3,000 names, a described one every seventh (T0, T7, ...), each with its block
// (in the reverse order), and every third name a repeat of one read earlier.
TEST(TableNames, ManyWindows) {
  std::string tables;
  std::string describe;
  std::string dump;
  std::string dispatch_out;
  std::string export_out;
  for (int i = 0; i < 3000; ++i) {
    const int t = i % 3 == 2 ? i / 2 : i;
    const std::string name = "T" + std::to_string(t);
    tables += name + (i % 10 == 9 ? "\n" : " ");
    if (t % 7 == 0) {
      dispatch_out += "SELECT (NUM) C FROM " + name + ";\n";
      export_out += name + "(1)(1)\nC \"" + std::to_string(t) + "\"\n";
    } else {
      dispatch_out += "<TABLE NOT FOUND>\n";
    }
  }
  for (int t = 0; t < 3000; t += 7) {
    describe += "T" + std::to_string(t) + " C NUMBER #\n";
    dump.insert(0, "T" + std::to_string(t) + "\n" + std::to_string(t) + "\n#\n");
  }
  for (const BlockSizes& sizes : kSizesToTry) {
    common::testing::MemoryFiles files;
    files.inputs = {{"TABLES.IN", tables}, {"DESCRIBE.IN", describe}, {"DISPATCH.IN", dump}};
    MemoryRun run = run_files(files, sizes);
    EXPECT_EQ(run.dispatch_out, crlf(dispatch_out))
        << sizes.name_window << " " << sizes.window_names;
    EXPECT_EQ(run.export_out, crlf(export_out)) << sizes.name_window << " " << sizes.window_names;
    EXPECT_EQ(run.stop, "");
  }
}

// Each distinct name once, numbered in the order of its first coming; the names in their order,
// repeats included.
TEST(NameWindow, EachNameOnceNumberedInTheOrderOfItsFirstComing) {
  const std::string long_name(100, 'L');
  const std::pair<std::string, NameWindow::Id> cases[] = {
      {"A", 0},       {"B", 1},        {"A", 0},         {"AB", 2},      {"a", 3},
      {long_name, 4}, {"ABCDEFGH", 5}, {"ABCDEFGHI", 6}, {long_name, 4}, {"ABCDEFGHX", 7},
  };
  NameWindow window(1 << 16);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [name, id] : cases)
      ASSERT_TRUE(window.add(name)) << name;
    EXPECT_EQ(window.size(), 8u);
    EXPECT_EQ(window.count(), std::size(cases));
    std::size_t at = window.begin();
    for (const auto& [name, id] : cases) {
      EXPECT_EQ(window.take(at), id) << name;
      EXPECT_EQ(window.find(name), id) << name;
      EXPECT_EQ(window[id], name);
    }
    for (const char* other : {"C", "ABC", "ABCDEFG", "ABCDEFGHIJ", "L"})
      EXPECT_EQ(window.find(other), NameWindow::kNone) << other;
    window.record(4).columns_at = 9;
    window.clear();  // the second pass finds the window as the first did
    EXPECT_EQ(window.find("A"), NameWindow::kNone);
  }
  ASSERT_TRUE(window.add("A"));
  EXPECT_EQ(window.record(0).columns_at, tabexport::NameRecord::kNone);
}

TEST(NameWindow, EveryNameFoundAfterTheTableGrows) {
  NameWindow window(std::size_t{7} << 20);
  for (NameWindow::Id id = 0; id < 100000; ++id)
    ASSERT_TRUE(window.add("T" + std::to_string(id))) << id;
  std::size_t at = window.begin();
  for (NameWindow::Id id = 0; id < 100000; ++id) {
    ASSERT_EQ(window.take(at), id);
    ASSERT_EQ(window.find("T" + std::to_string(id)), id);
    ASSERT_EQ(window[id], "T" + std::to_string(id));
  }
  EXPECT_EQ(window.find("T100000"), NameWindow::kNone);
}

// A full window refuses a name and keeps what it has: a new name when its bytes and record, or
// its slot in the table, would not fit; a repeat only when its number would not. Its first name
// always has room, its bytes outside the pool when they are too many.
TEST(NameWindow, FullWindowRefusesAndKeeps) {
  NameWindow small(160);  // a table of 8 slots, so 4 names at most, and 128 bytes for the rest
  ASSERT_TRUE(small.add(std::string(30, 'A')));  // 4 + 40 + 30
  ASSERT_TRUE(small.add("B"));                   // 4 + 40 + 1
  EXPECT_FALSE(small.add("C"));
  std::size_t repeats = 0;
  while (small.add("B"))
    ++repeats;
  EXPECT_EQ(repeats, 2u);  // 9 bytes were left: two numbers
  EXPECT_EQ(small.size(), 2u);
  EXPECT_EQ(small.count(), 4u);
  EXPECT_EQ(small.find("C"), NameWindow::kNone);

  // The program's window: a table of 2^18 slots, so 2^17 names of 3 bytes at most, which leave
  // bytes to spare.
  NameWindow slots(std::size_t{7} << 20);
  auto three_bytes = [](std::uint32_t i) {
    return std::string{static_cast<char>(i >> 16), static_cast<char>(i >> 8), static_cast<char>(i)};
  };
  for (std::uint32_t i = 0; i < (1u << 17); ++i)
    ASSERT_TRUE(slots.add(three_bytes(i))) << i;
  EXPECT_FALSE(slots.add(three_bytes(1u << 17)));
  EXPECT_TRUE(slots.add(three_bytes(5)));

  const std::string huge(1000, 'H');
  small.clear();
  ASSERT_TRUE(small.add(huge));
  EXPECT_EQ(small[0], huge);
  EXPECT_EQ(small.find(huge), 0u);
  ASSERT_TRUE(small.add("B"));
  std::size_t at = small.begin();
  EXPECT_EQ(small.take(at), 0u);
  EXPECT_EQ(small.take(at), 1u);
  EXPECT_EQ(small[1], "B");
}

}  // namespace
