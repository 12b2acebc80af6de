/*
 * Runs one input text through either the literal checker or the chosen row variant, with memory in
 * place of files, and turns a normal end or a Stop into a value that tests can compare.
 */
#include "semigroup/testing/outcome.h"

#include "common/line_reader.h"
#include "common/testing/memory_files.h"
#include "common/text_writer.h"
#include "semigroup/testing/reference.h"

namespace semigroup::testing {

Outcome outcome_of(std::string_view input, std::optional<RowVariant> variant,
                   std::size_t block_size) {
  common::testing::MemorySource source(input);
  Outcome outcome;
  common::testing::StringSink sink(outcome.out);
  {
    // Both objects end with this scope, so `out` can no longer touch outcome.out when the outcome
    // is returned.
    common::LineReader in(source);
    common::TextWriter out(sink);
    try {
      if (variant) {
        write_set_blocks(source, out, *variant, block_size);
      } else {
        write_set_blocks_literally(in, out);
      }
      out.close();
    } catch (const common::Stop& stop) {
      outcome.stop_code = stop.code();
      outcome.stop_place = stop.place();
    }
  }
  return outcome;
}

}  // namespace semigroup::testing
