// Any input bytes give whole blocks in the output and either a normal end or one of the two
// input stops (106, 201); never a crash, a hang or an index outside the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory.h"
#include "semigroup/semigroup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::testing::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  common::testing::StringSink sink;
  {
    common::LineReader in(source);
    common::TextWriter out(sink);
    try {
      semigroup::check_sets(in, out);
      out.close();
    } catch (const common::Stop& stop) {
      if (stop.code() != common::kErrorInvalidNumber && stop.code() != common::kErrorRange) {
        std::abort();
      }
    }
  }
  // Every block ends with the verdict's separator line and an empty line.
  std::string_view text = sink.text();
  constexpr std::string_view kBlockEnd = "\r\n------------------------------\r\n\r\n";
  if (!text.empty() && !text.ends_with(kBlockEnd)) std::abort();
  return 0;
}
