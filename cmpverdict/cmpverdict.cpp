#include "cmpverdict/cmpverdict.h"

namespace cmpverdict {

bool report_says_equal(common::LineReader& report) {
  report.skip_line();
  char report_line[MAX_REPORT_LINE];
  std::size_t length = report.read_line(report_line, MAX_REPORT_LINE);
  report.skip_line();
  return std::string_view(report_line, length) == kNoDifferences;
}

}  // namespace cmpverdict
