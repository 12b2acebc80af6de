// Blank-separated text reading, by the rules of dosbatch(7).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/sizes.h"
#include "common/stream.h"

namespace common {

// True for the six blank characters.
inline bool is_blank(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text of a source as the word reader takes it, in large blocks: it ends at the first Ctrl-Z,
// and nothing after that is read. The CRs are left in, for each reader to drop in its own way.
// Offsets count the source's own bytes.
class TextBlocks {
 public:
  // Reads `source` in blocks of `block_size` bytes, each with `spare` bytes after its end that a
  // copy of a fixed size may take. With spare bytes, the block is zeros at first, then holds what
  // earlier reads left.
  TextBlocks(Source& source, std::size_t block_size, std::size_t spare = 0);

  // The next read starts at byte `offset` of the source, and no read goes past byte `limit`.
  void start_at(std::uint64_t offset, std::uint64_t limit = UINT64_MAX);
  void rewind();
  // Reads the next characters of the text after the first `kept` bytes of the block, which stay
  // as they are, as many as the block has room for; gives how many came, 0 at the end of the
  // text (where end_offset() then stays).
  std::size_t refill(std::size_t kept = 0);
  bool ended() const { return ended_; }

  char* data() { return block_.get(); }
  const char* data() const { return block_.get(); }
  // The kept bytes and the characters that came after them.
  std::size_t size() const { return size_; }
  // The offset of a character that the last refill() brought, or of the end of what it read.
  std::uint64_t offset_of(const char* at) const {
    return block_offset_ + static_cast<std::uint64_t>(at - block_.get());
  }
  std::uint64_t end_offset() const { return end_offset_; }

 private:
  Source& source_;
  std::size_t block_size_;
  std::unique_ptr<char[]> block_;
  std::size_t size_ = 0;
  // The offset of the first character the last refill brought, less the bytes kept before it
  // (modulo 2^64).
  std::uint64_t block_offset_ = 0;
  std::uint64_t end_offset_ = 0;     // the offset of the end of what the last refill brought
  std::uint64_t source_offset_ = 0;  // where the source's next read starts
  std::uint64_t limit_ = UINT64_MAX;
  bool ended_ = false;
};

class WordReader {
 public:
  explicit WordReader(Source& source);

  // True once a read has reached the end of the input; the end is not noticed before that.
  bool eof() const { return eof_; }
  // Skips blanks; false when the end of the input was reached.
  bool skip_blanks();
  // Skips blanks, then takes the longest run of non-blank characters into `word`, at most `limit`
  // of them, so that a word of any length costs no more memory than the limit. False (and `word`
  // empty) when the end of the input comes before any word character. *went_on tells whether the
  // word goes on after them, which the next character shows: it is then a word character and
  // stays unread, and no character after it is taken from the input.
  bool read_word(std::string& word, std::size_t limit, bool* went_on);
  // Skips blanks, then reads an integer as dosbatch(7) tells. The first character that is no digit
  // of the base stays unread. On failure (the end of the input, no digit where one must stand)
  // gives false, leaves `value` unchanged and consumes nothing but the blanks.
  bool read_integer(std::int16_t& value);
  // Starts the input over from its beginning, with the end not yet reached.
  void rewind();

  // The block, for a reader that takes what lies there at once: the characters from next() up to
  // end() are the input's next ones, CRs dropped, and taken_to() consumes them up to a point.
  const char* next() const { return block_ + pos_; }
  const char* end() const { return block_ + len_; }
  void taken_to(const char* p) { pos_ = static_cast<std::size_t>(p - block_); }
  // Makes `chars` characters from the position on lie in the block if the input holds them, and
  // the end of the input noticed when it does not.
  void keep(std::size_t chars) { available(chars); }

 private:
  static constexpr std::size_t kBlockSize = kSizes.read_block;

  // Makes at least `want` characters available from pos_ if the input holds them; gives how
  // many are available. Reaching the end sets eof_.
  std::size_t available(std::size_t want);
  int peek(std::size_t ahead);

  TextBlocks blocks_;  // the text with its CRs dropped, from the start of the block to len_
  char* block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
};

}  // namespace common
