// cmpverdict: turns the report of a file compare on standard input into an exit status, 0 when
// the report's second line says there are no differences, 1 otherwise. Writes nothing.
#include "cmpverdict/cmpverdict.h"
#include "common/args.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "cmpverdict",
    "Usage: cmpverdict < REPORT\n"
    "Tells by its exit status whether a file-compare report found no differences.\n"
    "Files: the report on standard input (read); nothing is written.\n"
    "Exit status: 0 no differences, 1 any other report, NNN after\n"
    "\"Runtime error NNN at SSSS:OOOO.\", 2 also for an argument.\n"
    "See cmpverdict(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    common::FileSource input(common::File(common::kStandardInput), "standard input");
    common::LineReader report(input);
    return cmpverdict::report_says_equal(report) ? cmpverdict::kExitSame
                                                 : cmpverdict::kExitDifferent;
  } catch (...) {
    return common::report_runtime_stop();
  }
}
