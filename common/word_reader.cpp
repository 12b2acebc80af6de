#include "common/word_reader.h"

#include <algorithm>
#include <cstring>

#include "common/text_chars.h"

namespace common {

TextBlocks::TextBlocks(Source& source, std::size_t block_size, std::size_t spare)
    : source_(source),
      block_size_(block_size),
      // A copy past the text takes zeros or what earlier reads left, never bytes with no value.
      block_(spare > 0 ? new char[block_size + spare]() : new char[block_size]) {}

void TextBlocks::start_at(std::uint64_t offset, std::uint64_t limit) {
  if (offset != source_offset_) source_.seek(offset);
  source_offset_ = block_offset_ = end_offset_ = offset;
  limit_ = limit;
  ended_ = false;
  size_ = 0;
}

void TextBlocks::rewind() {
  source_.rewind();
  source_offset_ = 0;
  start_at(0);
}

std::size_t TextBlocks::refill(std::size_t kept) {
  if (ended_ || source_offset_ >= limit_) return 0;
  block_offset_ = source_offset_ - kept;
  std::uint64_t room = std::min<std::uint64_t>(block_size_ - kept, limit_ - source_offset_);
  char* fresh = block_.get() + kept;
  std::size_t got = source_.read(fresh, static_cast<std::size_t>(room));
  source_offset_ += got;
  if (got == 0) ended_ = true;
  // Nothing after the first Ctrl-Z is read.
  if (const void* z = std::memchr(fresh, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    ended_ = true;
  }
  size_ = kept + got;
  end_offset_ = block_offset_ + size_;
  return got;
}

WordReader::WordReader(Source& source) : blocks_(source, kBlockSize), block_(blocks_.data()) {}

std::size_t WordReader::available(std::size_t want) {
  while (len_ - pos_ < want && !blocks_.ended()) {
    if (pos_ > 0) {
      std::memmove(block_, block_ + pos_, len_ - pos_);
      len_ -= pos_;
      pos_ = 0;
    }
    char* fresh = block_ + len_;
    std::size_t n = blocks_.refill(len_);
    // Every CR is dropped as it comes in: the stretches between CRs move down, found by memchr.
    char* end = fresh + n;
    if (char* out = static_cast<char*>(std::memchr(fresh, kCR, n))) {
      const char* in = out + 1;
      for (;;) {
        const void* cr = std::memchr(in, kCR, static_cast<std::size_t>(end - in));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        std::size_t run = static_cast<std::size_t>(stop - in);
        std::memmove(out, in, run);
        out += run;
        if (stop == end) break;
        in = stop + 1;
      }
      end = out;
    }
    len_ += static_cast<std::size_t>(end - fresh);
  }
  std::size_t have = len_ - pos_;
  if (have < want) eof_ = true;
  return have;
}

int WordReader::peek(std::size_t ahead) {
  if (available(ahead + 1) <= ahead) return -1;
  return static_cast<unsigned char>(block_[pos_ + ahead]);
}

bool WordReader::skip_blanks() {
  for (;;) {
    if (available(1) == 0) return false;
    while (pos_ < len_ && is_blank(static_cast<unsigned char>(block_[pos_])))
      ++pos_;
    if (pos_ < len_) return true;
  }
}

bool WordReader::read_word(std::string& word, std::size_t limit, bool* went_on) {
  word.clear();
  *went_on = false;
  if (!skip_blanks()) return false;
  while (available(1) > 0) {
    std::size_t start = pos_;
    std::size_t room = limit - word.size();
    std::size_t stop = len_ - pos_ > room ? pos_ + room : len_;
    while (pos_ < stop && !is_blank(static_cast<unsigned char>(block_[pos_])))
      ++pos_;
    word.append(block_ + start, pos_ - start);
    if (pos_ < stop) break;  // a blank ends the word
    if (word.size() == limit) {
      // The character after the limit settles whether the word went on; it is read, not taken.
      int next = peek(0);
      *went_on = next >= 0 && !is_blank(static_cast<unsigned char>(next));
      break;
    }
  }
  return true;
}

namespace {

int digit_value(int c, unsigned base) {
  int d;
  if (c >= '0' && c <= '9') {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  } else {
    return -1;
  }
  return static_cast<unsigned>(d) < base ? d : -1;
}

}  // namespace

bool WordReader::read_integer(std::int16_t& value) {
  if (!skip_blanks()) return false;
  std::size_t at = 0;
  int c = peek(0);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = peek(++at);
  }
  unsigned base = 10;
  if (c == '0') {
    int next = peek(at + 1);
    if (next == 'x' || next == 'X') {
      if (digit_value(peek(at + 2), 16) < 0) return false;
      base = 16;
      at += 2;
    } else {
      base = 8;  // "0" alone reads as 0 in this base too
    }
  } else if (digit_value(c, 10) < 0) {
    return false;
  }
  // The prefix is valid: consume it, then take the digits one by one, however many there are,
  // gathered modulo 65536 in unsigned arithmetic.
  pos_ += at;
  std::uint16_t magnitude = 0;
  for (int d; (d = digit_value(peek(0), base)) >= 0; ++pos_) {
    magnitude = static_cast<std::uint16_t>(magnitude * base + static_cast<unsigned>(d));
  }
  std::uint16_t bits = negative ? static_cast<std::uint16_t>(0u - magnitude) : magnitude;
  value = static_cast<std::int16_t>(bits);
  return true;
}

void WordReader::rewind() {
  blocks_.rewind();
  pos_ = len_ = 0;
  eof_ = false;
}

}  // namespace common
