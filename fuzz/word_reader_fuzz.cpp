// Drives the blank-separated reader with a script taken from the first bytes: any text and any
// sequence of reads must end without a crash, a hang or undefined behaviour. A failed read
// consumes nothing but blanks, so a word read after it finds the same place. A bounded word read
// takes no more than its limit, and a word goes on only past a full limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "common/testing/word_lines.h"
#include "common/word_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t script_size = size > 0 ? data[0] % 32 : 0;
  if (size < 1 + script_size) return 0;
  const std::uint8_t* script = data + 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1 + script_size),
                        size - 1 - script_size);
  common::testing::MemorySource source(text);
  common::WordReader reader(source);
  std::string word;
  std::string line;
  std::int16_t value = 0;
  bool went_on = false;
  for (std::size_t step = 0; step < script_size; ++step) {
    switch (script[step] % 6) {
      case 0:
        reader.read_word(word, SIZE_MAX, &went_on);
        break;
      case 1:
        if (!reader.read_integer(value) && !reader.eof()) {
          // Nothing but blanks was consumed: a word stands there.
          if (!reader.read_word(word, SIZE_MAX, &went_on) || word.empty()) __builtin_trap();
        }
        break;
      case 2:
        common::testing::read_line(reader, line);
        break;
      case 3:
        reader.skip_blanks();
        break;
      case 4:
        reader.rewind();
        break;
      case 5: {
        std::size_t limit = script[step] / 6 % 16;
        reader.read_word(word, limit, &went_on);
        if (word.size() > limit || (went_on && word.size() != limit)) __builtin_trap();
        break;
      }
    }
  }
  return 0;
}
