// cmpverdict: turns the report of a file compare on standard input into an exit status, 0 when
// the report's second line says there are no differences, 1 otherwise. Writes nothing.
#include <memory>

#include "cmpverdict/cmpverdict.h"
#include "common/args.h"
#include "common/folder_files.h"
#include "common/line_reader.h"
#include "common/memory.h"
#include "common/stop.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "cmpverdict",
    "Usage: cmpverdict < REPORT\n"
    "Tells by its exit status whether a file-compare report found no differences.\n"
    "Files: the report on standard input (read); nothing is written.\n"
    "Exit status: 0 no differences, 1 any other report, NNN after\n"
    "\"Runtime error NNN at SSSS:OOOO.\", 64 an argument.\n"
    "See cmpverdict(1).\n"};

// Reads the report on standard input and gives the verdict as the exit status.
int run(common::FolderFiles& files) {
  std::unique_ptr<common::Source> input = files.standard_input();
  common::LineReader report(*input);
  return cmpverdict::report_says_equal(report) ? cmpverdict::kExitSame : cmpverdict::kExitDifferent;
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  common::FolderFiles files({}, {});
  try {
    return run(files);
  } catch (...) {
    return common::report_runtime_stop(files.output_failure());
  }
}
