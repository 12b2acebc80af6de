// cmpverdict: turns the report of a file compare on standard input into an exit status, 0 when
// the report's second line says there are no differences, 1 otherwise. Writes nothing.
#include <unistd.h>

#include "cmpverdict/cmpverdict.h"
#include "common/args.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "cmpverdict",
    "Usage: cmpverdict < REPORT\n"
    "Reads the report of a file compare from standard input and ends with exit status 0 when\n"
    "its second line is exactly \"FC: no differences encountered\", with 1 otherwise.\n"
    "The first line is ignored, and so is everything after the second. Nothing is written.\n"
    "A failure to read standard input ends with the run-time stop and its error number.\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    common::FileSource input(common::File(STDIN_FILENO), "standard input");
    common::LineReader report(input);
    return cmpverdict::report_says_equal(report) ? cmpverdict::kExitSame
                                                 : cmpverdict::kExitDifferent;
  } catch (...) {
    return common::report_runtime_stop();
  }
}
