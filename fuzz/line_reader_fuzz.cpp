// Drives the line-based reader with a script taken from the first bytes: any text and any
// sequence of reads must end without a crash, a hang or undefined behaviour; the only failure
// is the stop for an integer token that cannot be read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t script_size = size > 0 ? data[0] % 32 : 0;
  if (size < 1 + script_size) return 0;
  const std::uint8_t* script = data + 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1 + script_size),
                        size - 1 - script_size);
  common::testing::MemorySource source(text);
  common::LineReader reader(source);
  char line[300];
  for (std::size_t step = 0; step < script_size; ++step) {
    try {
      switch (script[step] % 6) {
        case 0:
          reader.at_end();
          break;
        case 1:
          reader.skip_line();
          break;
        case 2:
          reader.read_char();
          break;
        case 3:
          reader.read_line(line, script[step] % sizeof line);
          break;
        case 4:
          reader.read_integer();
          break;
        case 5:
          reader.rewind();
          break;
      }
    } catch (const common::Stop& stop) {
      if (stop.code() != common::kErrorInvalidNumber) __builtin_trap();
    }
  }
  return 0;
}
