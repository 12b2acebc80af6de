// Line-based text reading, by the rules of dosbatch(7). A Ctrl-Z ends the text for every read but
// read_char(), which takes it like any other character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/sizes.h"
#include "common/stream.h"
#include "common/text_chars.h"

namespace common {

// The longest integer token: the characters after it begin the next one.
inline constexpr std::size_t MAX_TOKEN = 32;

// The first CR or Ctrl-Z from `p` on, or `end` when there is none before it.
inline const unsigned char* find_line_stop(const unsigned char* p, const unsigned char* end) {
  const void* cr = std::memchr(p, kCR, static_cast<std::size_t>(end - p));
  const unsigned char* before = cr ? static_cast<const unsigned char*>(cr) : end;
  const void* z = std::memchr(p, kCtrlZ, static_cast<std::size_t>(before - p));
  return z ? static_cast<const unsigned char*>(z) : before;
}

// Where the skip of the rest of a line from `p` ends, when the characters up to `end` show it:
// after the next CR and an LF directly after it, or before a Ctrl-Z. Null when they do not: no CR
// or Ctrl-Z comes before `end`, or the CR is the last of them and an LF may still follow.
inline const unsigned char* after_line(const unsigned char* p, const unsigned char* end) {
  // The common line end first.
  if (end - p >= 2 && p[0] == kCR && p[1] == kLF) return p + 2;
  // Byte by byte: the rest of a line that is skipped is mostly short.
  const unsigned char* stop = p;
  while (stop < end && *stop != kCR && *stop != kCtrlZ)
    ++stop;
  if (stop == end) return nullptr;
  if (*stop == kCtrlZ) return stop;
  if (stop + 1 == end) return nullptr;
  return stop + 1 + (stop[1] == kLF);
}

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = kSizes.read_block;

  // Reads `source` in blocks of `block_size` bytes (at least 1), each with `spare` bytes after
  // its end that a copy of a fixed size may take: they are zeros, and no part of the text.
  explicit LineReader(Source& source, std::size_t block_size = kBlockSize, std::size_t spare = 0);

  // True when no character is left or the next one is Ctrl-Z. Skips nothing.
  bool at_end() { return !more() || block_[pos_] == kCtrlZ; }
  // Consumes everything up to and including the next CR, and an LF directly after it. Stops
  // before a Ctrl-Z; does nothing at the end of the text.
  void skip_line();
  // Takes the next character whatever it is, CR, LF and Ctrl-Z included; at the physical end of
  // the text gives Ctrl-Z and stays.
  unsigned char read_char() { return more() ? block_[pos_++] : kCtrlZ; }
  // Copies the characters up to, not including, the next CR or Ctrl-Z or the end of the text into
  // `out`, at most `max` of them, and gives how many. The rest of the line stays unread.
  std::size_t read_line(char* out, std::size_t max);
  // An integer as dosbatch(7) reads it, 0 when the text ends or a Ctrl-Z comes before any token;
  // the character that ends the token stays unread.
  std::int32_t read_integer();
  void rewind();

  // The block, for a reader that takes what lies there at once: the characters from next() up to
  // end() are the text's next ones (with the spare bytes after them), and taken_to() consumes
  // them up to a point.
  const unsigned char* next() const { return block_.get() + pos_; }
  const unsigned char* end() const { return block_.get() + len_; }
  void taken_to(const unsigned char* p) { pos_ = static_cast<std::size_t>(p - block_.get()); }
  // Makes `bytes` characters from the position on lie in the block, as far as its size and the
  // text allow: what is left moves to the block's start, and reads follow until they are there.
  void keep(std::size_t bytes) {
    if (len_ - pos_ < bytes && !ended_) fill_to(bytes < block_size_ ? bytes : block_size_);
  }

 private:
  // True when a character is available at pos_, reading the next block if needed.
  bool more() { return pos_ < len_ || fill(); }
  bool fill();
  void fill_to(std::size_t bytes);
  void clear_spare() {
    if (spare_ > 0) std::memset(block_.get() + len_, 0, spare_);
  }

  Source& source_;
  std::size_t block_size_;
  std::size_t spare_;
  std::unique_ptr<unsigned char[]> block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;  // the source is exhausted: nothing more to read
};

// Parses a whole token as read_integer() accepts it. Gives false when it is not a valid integer.
bool parse_integer_token(const char* token, std::size_t size, std::int32_t* value);

}  // namespace common
