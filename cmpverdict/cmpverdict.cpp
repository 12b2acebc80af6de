#include "cmpverdict/cmpverdict.h"

namespace cmpverdict {

bool report_says_equal(common::LineReader& report) {
  report.skip_line();
  char report_line[kMaxReportLine];
  std::size_t length = report.read_line(report_line, kMaxReportLine);
  report.skip_line();
  return std::string_view(report_line, length) == kNoDifferences;
}

}  // namespace cmpverdict
