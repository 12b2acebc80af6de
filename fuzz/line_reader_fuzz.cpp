// Drives the line-based reader with a script taken from the first bytes, and checks every read,
// and the skip that a fast reader makes in the block, against the literal reading of the rules,
// one character at a time over the whole text. Any text and any sequence of reads must give the
// same results as that reading, whatever the size of the reads from the source; the only failure
// is the stop for an integer token that cannot be read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/testing/trickle_source.h"

namespace {

constexpr unsigned char kCtrlZ = 26;

// The rules read literally: a position in the whole text.
class LiteralReader {
 public:
  explicit LiteralReader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size() || at(pos_) == kCtrlZ; }
  void skip_line() {
    while (pos_ < text_.size() && at(pos_) != kCtrlZ) {
      if (at(pos_++) == '\r') {
        if (pos_ < text_.size() && at(pos_) == '\n') ++pos_;
        return;
      }
    }
  }
  unsigned char read_char() { return pos_ < text_.size() ? at(pos_++) : kCtrlZ; }
  std::string read_line(std::size_t max) {
    std::string line;
    while (line.size() < max && pos_ < text_.size() && at(pos_) != '\r' && at(pos_) != kCtrlZ)
      line += text_[pos_++];
    return line;
  }
  // Gives false for a token that is no integer.
  bool read_integer(std::int32_t& value) {
    while (pos_ < text_.size() && at(pos_) <= ' ' && at(pos_) != kCtrlZ)
      ++pos_;
    std::string token;
    while (token.size() < common::MAX_TOKEN && pos_ < text_.size() && at(pos_) > ' ')
      token += text_[pos_++];
    value = 0;
    return token.empty() || common::parse_integer_token(token.data(), token.size(), &value);
  }
  void rewind() { pos_ = 0; }

 private:
  unsigned char at(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t step = data[0] % 16 == 0 ? std::size_t{1} << 20 : data[0] % 16;
  std::size_t script_size = data[1] % 32;
  if (size < 2 + script_size) return 0;
  const std::uint8_t* script = data + 2;
  std::string text(reinterpret_cast<const char*>(data + 2 + script_size), size - 2 - script_size);
  common::testing::TrickleSource source(text, step);
  common::LineReader reader(source);
  LiteralReader literal(text);
  char line[300];
  for (std::size_t i = 0; i < script_size; ++i) {
    switch (script[i] % 7) {
      case 0:
        if (reader.at_end() != literal.at_end()) __builtin_trap();
        break;
      case 1:
        reader.skip_line();
        literal.skip_line();
        break;
      case 2:
        if (reader.read_char() != literal.read_char()) __builtin_trap();
        break;
      case 3: {
        std::size_t max = script[i] % sizeof line;
        std::size_t got = reader.read_line(line, max);
        if (std::string_view(line, got) != literal.read_line(max)) __builtin_trap();
        break;
      }
      case 4: {
        std::int32_t expected = 0;
        bool valid = literal.read_integer(expected);
        try {
          std::int32_t value = reader.read_integer();
          if (!valid || value != expected) __builtin_trap();
        } catch (const common::Stop& stop) {
          if (valid || stop.code() != common::kErrorInvalidNumber) __builtin_trap();
          return 0;  // the run ends at the stop
        }
        break;
      }
      case 5:
        reader.rewind();
        literal.rewind();
        break;
      case 6: {
        // A fast reader's skip: the line end where the block shows it, else the skip.
        reader.keep(script[i] / 7 % 64);
        if (const unsigned char* after = common::after_line(reader.next(), reader.end())) {
          reader.taken_to(after);
        } else {
          reader.skip_line();
        }
        literal.skip_line();
        break;
      }
    }
  }
  return 0;
}
