/*
 * Turns the second line of a compare report into an exit status, 0 for an exact match and 1
 * otherwise.
 */
#include "cmpverdict/cmpverdict.h"

#include <memory>

namespace cmpverdict {

bool report_says_equal(common::LineReader& report) {
  report.skip_line();
  char report_line[MAX_REPORT_LINE];
  std::size_t length = report.read_line(report_line, MAX_REPORT_LINE);
  report.skip_line();
  // A line that merely begins with the sentence gives false.
  return std::string_view(report_line, length) == kNoDifferences;
}

int run(common::Files& files) {
  std::unique_ptr<common::Source> input = files.standard_input();
  common::LineReader report(*input);
  const bool same = report_says_equal(report);
  input->close();
  return same ? kExitSame : kExitDifferent;
}

}  // namespace cmpverdict
