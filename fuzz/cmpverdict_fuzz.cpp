// Any report bytes give a verdict, never a crash or a stop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cmpverdict/cmpverdict.h"
#include "common/stream.h"
#include "common/testing/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::testing::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  common::LineReader report(source);
  cmpverdict::report_says_equal(report);
  return 0;
}
