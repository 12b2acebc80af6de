// The program's stops on files that POSIX makes and Windows does not: symbolic links, links to a
// full device, a named pipe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "common/stop.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/example.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;
using tabexport::testing::columns;
using tabexport::testing::example_files;
using tabexport::testing::kDescribe;
using tabexport::testing::kDispatchOut;
using tabexport::testing::kExport;

// Each case changes the example files in one way, then checks the message and exactly what the
// stop leaves in the outputs.
TEST(TabexportProgram, ClearStops) {
  struct Case {
    const char* name;
    ProgramInput input;
    std::string err;
    std::map<std::string, std::string> outputs;  // DISPATCH.OUT and EXPORT.OUT left behind
  };
  auto with = [](auto change) {
    ProgramInput input = example_files();
    change(input);
    return input;
  };
  // The expected outputs follow the order of steps in MainLoop::run. TABLES.IN is opened before
  // the outputs are created, so without it neither exists; DESCRIBE.IN is opened after, so without
  // it both exist and are empty.
  const Case cases[] = {
      {"TABLES.IN missing",
       with([](ProgramInput& in) { in.files.erase("TABLES.IN"); }),
       "tabexport: TABLES.IN: file not found (error 2)\n",
       {}},
      {"DESCRIBE.IN missing",
       with([](ProgramInput& in) { in.files.erase("DESCRIBE.IN"); }),
       "tabexport: DESCRIBE.IN: file not found (error 2)\n",
       {{"DISPATCH.OUT", ""}, {"EXPORT.OUT", ""}}},
      {"DISPATCH.IN a folder",
       with([](ProgramInput& in) {
         // The folder takes the file's name, so the file has to go first. The dump is opened after
         // the first SELECT line is written but before the first header, hence one line in
         // DISPATCH.OUT and none in EXPORT.OUT.
         in.files.erase("DISPATCH.IN");
         in.folders = {"DISPATCH.IN"};
       }),
       "tabexport: DISPATCH.IN: access denied (error 5)\n",
       {{"DISPATCH.OUT", kDispatchOut.substr(0, kDispatchOut.find('\n') + 1)}, {"EXPORT.OUT", ""}}},
      {"DISPATCH.OUT on a full disk",
       with([](ProgramInput& in) {
         // /dev/full can be opened, but writes to it fail for lack of space. MainLoop::run closes
         // dispatch_out before export_out, so a whole EXPORT.OUT shows that its finished lines
         // survive a stop at the earlier close too.
         in.symlinks = {{"DISPATCH.OUT", "/dev/full"}};
       }),
       "tabexport: DISPATCH.OUT: disk full (error 101)\n",
       {{"EXPORT.OUT", kExport}}},
      {"EXPORT.OUT on a full disk",
       with([](ProgramInput& in) {
         in.symlinks = {{"EXPORT.OUT", "/dev/full"}};
       }),
       "tabexport: EXPORT.OUT: disk full (error 101)\n",
       {{"DISPATCH.OUT", kDispatchOut}}},
      // The lines of DISPATCH.OUT were written before the description with too many columns
      // was read: their failure came first.
      {"DISPATCH.OUT on a full disk, then too many columns",
       with([](ProgramInput& in) {
         in.files["TABLES.IN"] = "EMP BIG EMP";
         in.files["DESCRIBE.IN"] = kDescribe + "BIG" + columns(101);
         in.symlinks = {{"DISPATCH.OUT", "/dev/full"}};
       }),
       "tabexport: DISPATCH.OUT: disk full (error 101)\n",
       {{"EXPORT.OUT", kExport}}},
      {"too many columns",
       with([](ProgramInput& in) {
         // With 100 columns stored, the next entry of BIG stops the run inside read_columns,
         // before BIG has a SELECT line or a header. The second EMP is never reached, so each
         // output holds the first EMP's share only.
         in.files["TABLES.IN"] = "EMP BIG EMP";
         in.files["DESCRIBE.IN"] = kDescribe + "BIG" + columns(101);
       }),
       "tabexport: DESCRIBE.IN: table \"BIG\" has more than 100 columns\n",
       {{"DISPATCH.OUT", kDispatchOut.substr(0, kDispatchOut.find('\n') + 1)},
        {"EXPORT.OUT", kExport}}},
  };
  for (const Case& c : cases) {
    auto run = run_program(TABEXPORT_PATH, c.input);
    EXPECT_EQ(run.exit_status, common::kExitFailure) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    // An output that was not left behind stays out of the map, which tells a file never created
    // from an empty one.
    std::map<std::string, std::string> outputs;
    for (const char* name : {"DISPATCH.OUT", "EXPORT.OUT"}) {
      if (auto file = run.files.find(name); file != run.files.end()) outputs.insert(*file);
    }
    EXPECT_EQ(outputs, c.outputs) << c.name;
  }
}

// A pipe can be read forwards once, which is enough for the index pass but not for going back to
// the table's block.
TEST(TabexportProgram, DumpThatCannotSeekIsAReadFault) {
  ProgramInput input;
  input.files = {{"TABLES.IN", "T\r\n"}, {"DESCRIBE.IN", "T\r\nC NUMBER\r\n#\r\n"}};
  bool made = false;
  input.prepare = [&](const std::string& dir) {
    const std::string pipe = dir + "/DISPATCH.IN";
    // The writer, started in the background, waits for the program to open the pipe; it gives
    // up after a while if it never does.
    const std::string make = "mkfifo '" + pipe + "'";
    // Opening a pipe for writing waits for a reader, so without the final & this command would
    // hold up the start of the program. The doubled backslashes leave the escapes for the shell's
    // printf to turn into CR LF.
    const std::string feed =
        "timeout 60 sh -c \"printf 'T\\r\\n1\\r\\n#\\r\\n' > '" + pipe + "'\" &";
    // A background command gives status 0 once it is launched, so this proves that the pipe was
    // made, not that its text was delivered.
    made = std::system(make.c_str()) == 0 && std::system(feed.c_str()) == 0;
  };
  auto run = run_program(TABEXPORT_PATH, input);
  ASSERT_TRUE(made) << "no named pipe";
  EXPECT_EQ(run.exit_status, common::kExitFailure);
  EXPECT_EQ(run.err, "tabexport: DISPATCH.IN: read fault (error 30)\n");
  EXPECT_EQ(run.files["DISPATCH.OUT"], "SELECT (NUM) C FROM T;\r\n");
  // The header is there because the row count comes from the index pass and is written before the
  // dump is moved back for the field lines.
  EXPECT_EQ(run.files["EXPORT.OUT"], "T(1)(1)\r\n");
}

}  // namespace
