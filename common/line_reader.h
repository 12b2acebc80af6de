// Line-based text reading: a line ends at CR, and an LF directly after the CR belongs to the line
// end (any other LF is an ordinary character); a Ctrl-Z or the physical end ends the text.
//
// A Ctrl-Z ends the text for every read but the single-character one: the end test holds before
// it, and the skip, the line read and the integer read stop before it without consuming it.
// read_char() takes it like any other character, and reading goes on after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/sizes.h"
#include "common/stream.h"
#include "common/text_chars.h"

namespace common {

class LineReader {
 public:
  // Reads `source` in large blocks.
  explicit LineReader(Source& source);

  // True when no character is left or the next one is Ctrl-Z. Skips nothing.
  bool at_end();
  // Consumes everything up to and including the next CR, and an LF directly after it. Stops
  // before a Ctrl-Z; does nothing at the end of the text.
  void skip_line();
  // Takes the next character whatever it is, CR, LF and Ctrl-Z included; at the physical end of
  // the text gives Ctrl-Z and stays.
  unsigned char read_char();
  // Copies the characters up to, not including, the next CR or Ctrl-Z or the end of the text into
  // `out`, at most `max` of them, and gives how many. The rest of the line stays unread.
  std::size_t read_line(char* out, std::size_t max);
  // Skips codes 0 to 32 but Ctrl-Z across line ends, then takes a token of at most 32 characters
  // above code 32: "+" or "-" optional, then decimal digits or "$" and hexadecimal digits, within
  // the signed 32-bit range. Gives 0 when the text ends, or a Ctrl-Z comes, before any token; any
  // other token is a Stop with error 106. The character that ends the token stays unread.
  std::int32_t read_integer();
  // Starts the text over from the beginning of the source.
  void rewind();

 private:
  static constexpr std::size_t kBlockSize = kSizes.read_block;
  static constexpr std::size_t MAX_TOKEN = 32;

  // True when a character is available at pos_, reading the next block if needed.
  bool more() { return pos_ < len_ || fill(); }
  bool fill();

  Source& source_;
  std::unique_ptr<char[]> block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;  // the source is exhausted: nothing more to read
};

// Parses a whole token as read_integer() accepts it. Gives false when it is not a valid integer.
bool parse_integer_token(const char* token, std::size_t size, std::int32_t* value);

}  // namespace common
