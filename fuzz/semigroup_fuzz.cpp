// Any input bytes give whole blocks in the output and either a normal end or one of the two
// input stops (106, 201); never a crash, a hang or an index outside the tables. The run from
// whole blocks gives, with every variant that this processor runs, the bytes and the stop of the
// literal run (semigroup/testing/reference.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/stop.h"
#include "semigroup/rows.h"
#include "semigroup/semigroup.h"
#include "semigroup/testing/outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  using semigroup::testing::outcome_of;
  const semigroup::testing::Outcome reference = outcome_of(input, std::nullopt);
  if (reference.stop_code && *reference.stop_code != common::kErrorInvalidNumber &&
      *reference.stop_code != common::kErrorRange) {
    std::abort();
  }
  // Every block ends with the verdict's separator line and an empty line.
  constexpr std::string_view kBlockEnd = "\r\n------------------------------\r\n\r\n";
  if (!reference.out.empty() && !reference.out.ends_with(kBlockEnd)) std::abort();

  for (semigroup::RowVariant variant :
       {semigroup::RowVariant::kPlain, semigroup::RowVariant::kSse41, semigroup::RowVariant::kAvx2,
        semigroup::RowVariant::kAvx512}) {
    if (!semigroup::runs_here(variant)) continue;
    for (std::size_t block : {semigroup::kInputBlock, std::size_t{61}}) {
      const semigroup::testing::Outcome outcome = outcome_of(input, variant, block);
      if (outcome.out != reference.out || outcome.stop_code != reference.stop_code ||
          !(outcome.stop_place == reference.stop_place)) {
        std::abort();
      }
    }
  }
  return 0;
}
