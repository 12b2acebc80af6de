// Any input bytes give whole blocks in the output and either a normal end or one of the two
// input stops (106, 201); never a crash, a hang or an index outside the tables. The run from
// whole blocks gives, with every variant that this processor runs, the bytes and the stop of the
// run by characters and plain loops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "semigroup/rows.h"
#include "semigroup/semigroup.h"
#include "semigroup/testing/reference.h"

namespace {

struct Outcome {
  std::string out;
  int code = 0;
  common::Place place{};
};

Outcome run(std::string_view input, std::optional<semigroup::RowVariant> variant,
            std::size_t block) {
  common::testing::MemorySource source(input);
  Outcome outcome;
  common::testing::StringSink sink(outcome.out);
  {
    common::LineReader in(source);
    common::TextWriter out(sink);
    try {
      if (variant) {
        semigroup::check_sets(source, out, *variant, block);
      } else {
        semigroup::testing::check_sets(in, out);
      }
      out.close();
    } catch (const common::Stop& stop) {
      if (stop.code() != common::kErrorInvalidNumber && stop.code() != common::kErrorRange) {
        std::abort();
      }
      outcome.code = stop.code();
      outcome.place = stop.place();
    }
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const Outcome reference = run(input, std::nullopt, 0);
  // Every block ends with the verdict's separator line and an empty line.
  constexpr std::string_view kBlockEnd = "\r\n------------------------------\r\n\r\n";
  if (!reference.out.empty() && !reference.out.ends_with(kBlockEnd)) std::abort();

  for (semigroup::RowVariant variant :
       {semigroup::RowVariant::kPlain, semigroup::RowVariant::kSse41, semigroup::RowVariant::kAvx2,
        semigroup::RowVariant::kAvx512}) {
    if (!semigroup::runs_here(variant)) continue;
    for (std::size_t block : {semigroup::kInputBlock, std::size_t{61}}) {
      const Outcome outcome = run(input, variant, block);
      if (outcome.out != reference.out || outcome.code != reference.code ||
          !(outcome.place == reference.place)) {
        std::abort();
      }
    }
  }
  return 0;
}
