#include "common/line_reader.h"

#include <algorithm>
#include <cstring>

#include "common/stop.h"

namespace common {

LineReader::LineReader(Source& source) : source_(source), block_(new char[kBlockSize]) {}

bool LineReader::fill() {
  if (ended_) return false;
  pos_ = 0;
  len_ = source_.read(block_.get(), kBlockSize);
  if (len_ == 0) {
    ended_ = true;
    return false;
  }
  // The text ends at its first Ctrl-Z: nothing after it is ever read.
  if (const void* z = std::memchr(block_.get(), kCtrlZ, len_)) {
    len_ = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
    ended_ = true;
  }
  return len_ > 0;
}

bool LineReader::at_end() {
  return !more();
}

void LineReader::skip_line() {
  while (more()) {
    const char* start = block_.get() + pos_;
    const void* cr = std::memchr(start, kCR, len_ - pos_);
    if (cr == nullptr) {
      pos_ = len_;
      continue;
    }
    pos_ += static_cast<std::size_t>(static_cast<const char*>(cr) - start) + 1;
    if (more() && static_cast<unsigned char>(block_[pos_]) == kLF) ++pos_;
    return;
  }
}

unsigned char LineReader::read_char() {
  if (!more()) return kCtrlZ;
  return static_cast<unsigned char>(block_[pos_++]);
}

std::size_t LineReader::read_line(char* out, std::size_t max) {
  std::size_t taken = 0;
  while (taken < max && more()) {
    const char* start = block_.get() + pos_;
    std::size_t avail = std::min(len_ - pos_, max - taken);
    const void* cr = std::memchr(start, kCR, avail);
    std::size_t n = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : avail;
    std::memcpy(out + taken, start, n);
    taken += n;
    pos_ += n;
    if (cr) break;
  }
  return taken;
}

std::int32_t LineReader::read_integer() {
  while (more() && static_cast<unsigned char>(block_[pos_]) <= ' ')
    ++pos_;
  char token[kMaxToken];
  std::size_t size = 0;
  while (size < kMaxToken && more() && static_cast<unsigned char>(block_[pos_]) > ' ') {
    token[size++] = block_[pos_++];
  }
  if (size == 0) return 0;
  std::int32_t value = 0;
  if (!parse_integer_token(token, size, &value)) throw Stop(kErrorInvalidNumber, kPlaceReadInteger);
  return value;
}

void LineReader::rewind() {
  source_.rewind();
  pos_ = len_ = 0;
  ended_ = false;
}

bool parse_integer_token(const char* token, std::size_t size, std::int32_t* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < size && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  unsigned base = 10;
  if (i < size && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == size) return false;
  // The magnitude is checked against 2^31 as it grows, so it never overflows.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  for (; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(token[i]);
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return false;
  }
  if (!negative && magnitude == kLimit) return false;
  *value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace common
