// The compare verdict: whether the report of a file compare says that the two files are equal.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"

namespace cmpverdict {

// The second line of the report when the compare found no differences.
inline constexpr std::string_view kNoDifferences = "FC: no differences encountered";
// The longest second line that is read; the rest of it is skipped.
inline constexpr std::size_t MAX_REPORT_LINE = 255;

inline constexpr int kExitSame = common::kExitSuccess;
inline constexpr int kExitDifferent = 1;

// Skips the report's first line, reads its second (at most MAX_REPORT_LINE characters) and gives
// true when that line is exactly kNoDifferences. Read failures are Stops.
bool report_says_equal(common::LineReader& report);

// The program's run: the verdict on the report on standard input, kExitSame or kExitDifferent.
int run(common::Files& files);

}  // namespace cmpverdict
