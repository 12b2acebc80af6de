#include "tabexport/result_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "common/stop.h"
#include "common/stream.h"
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

// The export of one table T, described by `describe`, from the dump `dispatch_in`.
struct ExportCase {
  const char* name;
  std::string describe;
  std::optional<std::string> dispatch_in;
  std::string export_out;  // "\n" stands for CR LF
};

const ExportCase kExportCases[] = {
    {"no block for the table", "T A NUMBER #", "U\n1\n#\n", "T(1)(0)\n"},
    {"no DISPATCH.IN", "T A NUMBER #", std::nullopt, "T(1)(0)\n"},
    {"empty DISPATCH.IN", "T A NUMBER #", "", "T(1)(0)\n"},
    {"incomplete last row: rows truncated, every line written", "T A NUMBER B NUMBER C NUMBER #",
     "T\n1\n2\n3\n4\n5\n6\n7\n#\n",
     "T(3)(2)\nA \"1\"\nB \"2\"\nC \"3\"\nA \"4\"\nB \"5\"\nC \"6\"\nA \"7\"\n"},
    {"fewer lines than columns", "T A NUMBER B NUMBER C NUMBER #", "T\n1\n2\n#\n", "T(3)(0)\n"},
    {"a line beginning with # ends the block", "T A NUMBER #", "T\nx\n#anything\ny\n",
     "T(1)(1)\nA \"x\"\n"},
    {"a # later in a line is a value", "T A NUMBER #", "T\nx#\n #\n#",
     "T(1)(2)\nA \"x#\"\nA \" #\"\n"},
    {"a heading with a trailing blank differs", "T A NUMBER #", "T \nx\n#\nT\ny\n#\n",
     "T(1)(1)\nA \"y\"\n"},
    {"heading matched at a data line of an earlier block", "T A NUMBER #",
     "U\nT\n1\n2\n#\nT\n9\n#\n", "T(1)(2)\nA \"1\"\nA \"2\"\n"},
    {"blocks in any order, block at the end without #", "T A NUMBER #", "U\n1\n#\nT\n5\n6",
     "T(1)(2)\nA \"5\"\nA \"6\"\n"},
    {"CR LF and LF alike", "T A NUMBER B NUMBER #", "T\r\n1\r\n2\n3\r\r\n4\n#\r\n",
     "T(2)(2)\nA \"1\"\nB \"2\"\nA \"3\"\nB \"4\"\n"},
    {"Ctrl-Z ends the dump", "T A NUMBER #",
     "T\na\x1a"
     "b\nc\n",
     "T(1)(1)\nA \"a\"\n"},
    {"no columns: no rows, no field lines", "T #", "T\nx\ny\n#\n", "T(0)(0)\n"},
};

TEST(ExportResults, Cases) {
  for (const ExportCase& c : kExportCases) {
    MemoryRun run = run_in_memory("T", c.describe, c.dispatch_in);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.export_out, crlf(c.export_out)) << c.name;
  }
}

TEST(ExportResults, MoreThan32767LinesAreCounted) {
  std::string dump = "T\n";
  std::string expected = "T(1)(40000)\n";
  for (int i = 0; i < 40000; ++i) {
    dump += std::to_string(i) + "\n";
    expected += "A \"" + std::to_string(i) + "\"\n";
  }
  MemoryRun run = run_in_memory("T", "T A NUMBER #", dump);
  EXPECT_EQ(run.export_out, crlf(expected));
}

// Lines across the places where the dump is read in blocks and the export handed on in blocks:
// a "<NULL>" split by a block edge, a heading split by one, a value longer than the buffers with
// CRs inside it, and more tables after the scan has gone past their blocks.
TEST(ExportResults, LinesAcrossBlockEdges) {
  constexpr std::size_t kMiB = 1 << 20;
  std::string dump = "A\n";
  std::string a_lines;
  int a_count = 0;
  bool in_a = true;
  auto add_line = [&](const std::string& value) {
    dump += value + "\n";
    if (!in_a) return;
    a_lines += "X \"" + (value == "<NULL>" ? "" : value) + "\"\r\n";
    ++a_count;
  };
  auto fill_to = [&](std::size_t offset) {
    while (dump.size() + 2 < offset)
      add_line(std::string(std::min<std::size_t>(offset - dump.size() - 2, 1000), 'v'));
  };
  fill_to(kMiB - 3);
  add_line("<NULL>");  // begins 3 bytes before the first edge
  dump += "#\n";
  in_a = false;
  fill_to(2 * kMiB - 1);
  dump += "BB\r\nshort\n";  // the heading runs across the second edge
  std::string huge(3 * kMiB + 17, 'h');
  for (std::size_t at = 5; at < huge.size(); at += kMiB / 3)
    huge[at] = '\r';
  dump += huge + "\n<NULL>\nend";
  MemoryRun run = run_in_memory("BB A BB C", "A X NUMBER # BB X NUMBER # C X NUMBER #", dump);
  std::string value(huge);
  value.erase(std::remove(value.begin(), value.end(), '\r'), value.end());
  std::string bb = "BB(1)(4)\r\nX \"short\"\r\nX \"" + value + "\"\r\nX \"\"\r\nX \"end\"\r\n";
  std::string a = "A(1)(" + std::to_string(a_count) + ")\r\n" + a_lines;
  EXPECT_TRUE(run.export_out == bb + a + bb + "C(1)(0)\r\n");
}

TEST(ExportResults, FullDiskKeepsWhatTheDiskTookAndEveryLineBeforeIt) {
  // Many tables, whose exports pass the writer's buffer now within a table, now between two: the
  // disk fills at various points. EXPORT.OUT then holds all the disk took of the complete export,
  // DISPATCH.OUT whole lines of the complete one, among them the SELECT line of every table whose
  // header reached the disk, and the run ends with the full disk: the program's run, the run
  // with tiny blocks and the reference run alike.
  std::string tables;
  std::string describe;
  std::string dump;
  for (int t = 0; t < 300; ++t) {
    std::string name = "T" + std::to_string(t);
    tables += name + " ";
    describe += name + " A NUMBER B VARCHAR 80 # ";
    dump += name + "\r\n";
    for (int r = 0; r < t % 40; ++r)
      dump += std::to_string(r) + "\r\nvalue " + name + "\r\n";
    dump += "#\r\n";
  }
  const MemoryRun complete = run_in_memory(tables, describe, dump);
  const std::size_t full = complete.export_out.size();
  ASSERT_GT(full, 2 * 65536u);
  struct Run {
    const char* name;
    std::optional<tabexport::BlockSizes> sizes;  // the reference run without
  };
  const Run runs[] = {{"the program's blocks", tabexport::BlockSizes{}},
                      {"tiny blocks", tabexport::testing::kTinyBlocks[1]},
                      {"the reference", std::nullopt}};
  for (std::size_t room : {std::size_t{0}, std::size_t{100}, std::size_t{65535}, std::size_t{65536},
                           std::size_t{65537}, std::size_t{100000}, full - 1, full}) {
    for (const auto& [name, sizes] : runs) {
      SCOPED_TRACE(std::string(name) + ", room " + std::to_string(room));
      common::testing::MemoryFiles files;
      files.inputs = {{"TABLES.IN", tables}, {"DESCRIBE.IN", describe}, {"DISPATCH.IN", dump}};
      files.file_room = {{"EXPORT.OUT", room}};
      MemoryRun run = sizes ? run_files(files, *sizes) : run_reference(files);
      EXPECT_EQ(run.stop, room < full ? "tabexport: EXPORT.OUT: disk full (error 101)\n" : "");
      EXPECT_EQ(run.export_out, complete.export_out.substr(0, room));
      ASSERT_EQ(run.dispatch_out, complete.dispatch_out.substr(0, run.dispatch_out.size()));
      EXPECT_TRUE(run.dispatch_out.empty() || run.dispatch_out.ends_with("\r\n"));
      // Each header that reached the disk, "T7(2)(3)" say, is that of the table whose SELECT line
      // is the next one counting from the first.
      std::size_t headers = 0;
      for (std::size_t at = 0; (at = run.export_out.find("(2)(", at)) != std::string::npos; ++at)
        ++headers;
      std::size_t selects = 0;
      for (std::size_t at = 0; (at = run.dispatch_out.find("SELECT", at)) != std::string::npos;
           ++at)
        ++selects;
      EXPECT_GE(selects, headers);
      if (room == full) {
        EXPECT_EQ(run, complete);
      }
    }
  }
}

TEST(ExportResults, ReadFailureInABlockKeepsTheFinishedLines) {
  // Reads of 1000 bytes: the scan reads the dump's five blocks, and the export fails at its second
  // read, with the line at the block edge unfinished. The finished lines are in EXPORT.OUT, also
  // those not yet handed on from the field line buffer; the unfinished one is not.
  std::string dump = "A\n";
  for (int i = 0; dump.size() < 4990; ++i)
    dump += std::to_string(i) + "\n";
  dump += "#\n";
  ASSERT_LE(dump.size(), 5000u);
  MemoryRun whole = run_in_memory("A", "A X NUMBER #", dump);
  FailingFiles files;
  files.inputs = {{"TABLES.IN", "A"}, {"DESCRIBE.IN", "A X NUMBER #"}, {"DISPATCH.IN", dump}};
  files.failing = "DISPATCH.IN";
  files.failing_read = 7;
  MemoryRun run = run_files(files, {.dispatch_read = 1000, .field_buffer = 700});
  EXPECT_EQ(run.stop, "tabexport: DISPATCH.IN: read fault (error 30)\n");
  EXPECT_EQ(run.dispatch_out, "SELECT (NUM) X FROM A;\r\n");
  ASSERT_GT(run.export_out.size(), 2000u);  // about 1000 bytes of the block, 245 lines
  EXPECT_LT(run.export_out.size(), 2500u);
  EXPECT_EQ(run.export_out, whole.export_out.substr(0, run.export_out.size()));
  EXPECT_EQ(run.export_out.substr(run.export_out.size() - 2), "\r\n");
}

}  // namespace
