// Blank-separated text reading: every CR is dropped, a Ctrl-Z ends the file, and the input is a
// stream of words and integers separated by blanks (space, HT, LF, VT, FF, CR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/sizes.h"
#include "common/stream.h"

namespace common {

// True for the six blank characters.
bool is_blank(unsigned char c);

class WordReader {
 public:
  explicit WordReader(Source& source);

  // True once a read has reached the end of the input; the end is not noticed before that.
  bool eof() const { return eof_; }
  // Skips blanks; false when the end of the input was reached.
  bool skip_blanks();
  // Skips blanks, then takes the longest run of non-blank characters into `word`. False (and
  // `word` empty) when the end of the input comes before any word character.
  bool read_word(std::string& word);
  // Like read_word(), but takes at most `limit` characters of the word, so that a word of any
  // length costs no more memory than the limit. *went_on tells whether the word goes on after
  // them, which the next character shows: it is then a word character and stays unread, and no
  // character after it is taken from the input.
  bool read_word(std::string& word, std::size_t limit, bool* went_on);
  // Skips blanks, then reads an optional sign and a number: "0x" or "0X" and hexadecimal digits,
  // "0" and octal digits, or decimal digits. The value is kept modulo 65536 as a signed 16-bit
  // integer. The first character that is no digit of the base stays unread. On failure (the end
  // of the input, no digit where one must stand) gives false, leaves `value` unchanged and
  // consumes nothing but the blanks.
  bool read_integer(std::int16_t& value);
  // Takes the rest of the current line, up to the next LF, which is consumed but not part of
  // the line. False when the input has ended before any character of a line. The view stays
  // valid until the next read.
  bool read_line(std::string_view& line);
  // Starts the input over from its beginning, with the end not yet reached.
  void rewind();

 private:
  static constexpr std::size_t kBlockSize = kSizes.read_block;

  // Makes at least `want` characters available from pos_ if the input holds them; gives how
  // many are available. Reaching the end sets eof_.
  std::size_t available(std::size_t want);
  int peek(std::size_t ahead);

  Source& source_;
  std::unique_ptr<char[]> block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;  // the source is exhausted or a Ctrl-Z was met
  bool eof_ = false;
  std::string long_line_;  // a line that runs across blocks, assembled here
};

}  // namespace common
