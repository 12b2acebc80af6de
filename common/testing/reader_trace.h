// The trace harness of the reader tests: a little script runs over a reader, each letter one
// step that adds one token to the trace, and the trace is compared with the expected one; each
// case runs with the text handed out in reads of several sizes, so that every rule is also met
// across block edges.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "common/testing/trickle_source.h"

namespace common::testing {

struct TraceCase {
  std::string text;
  std::string script;
  std::string expected;
};

// The step of each script letter: what it reads, and the token it adds.
template <typename Reader>
using TraceSteps = std::map<char, std::function<std::string(Reader&)>>;

// The read sizes every case runs with.
inline constexpr std::size_t kTraceReadSizes[] = {1, 2, 3, 4, 5, 7, std::size_t{1} << 20};

template <typename Reader>
void expect_traces(std::span<const TraceCase> cases, const TraceSteps<Reader>& steps) {
  for (const TraceCase& c : cases) {
    for (std::size_t size : kTraceReadSizes) {
      TrickleSource source(c.text, size);
      Reader reader(source);
      std::string trace;
      for (char step : c.script)
        trace += steps.at(step)(reader);
      EXPECT_EQ(trace, c.expected)
          << "text \"" << c.text << "\" script " << c.script << " read size " << size;
    }
  }
}

}  // namespace common::testing
