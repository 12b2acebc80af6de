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
  if (len_ == 0) ended_ = true;
  return len_ > 0;
}

namespace {

// The first CR or Ctrl-Z among the `size` characters at `start`, or null.
const char* find_line_stop(const char* start, std::size_t size) {
  const void* cr = std::memchr(start, kCR, size);
  std::size_t before_cr =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : size;
  if (const void* z = std::memchr(start, kCtrlZ, before_cr)) return static_cast<const char*>(z);
  return static_cast<const char*>(cr);
}

}  // namespace

bool LineReader::at_end() {
  return !more() || static_cast<unsigned char>(block_[pos_]) == kCtrlZ;
}

void LineReader::skip_line() {
  while (more()) {
    const char* start = block_.get() + pos_;
    const char* stop = find_line_stop(start, len_ - pos_);
    if (stop == nullptr) {
      pos_ = len_;
      continue;
    }
    pos_ += static_cast<std::size_t>(stop - start);
    if (static_cast<unsigned char>(*stop) == kCtrlZ) return;
    ++pos_;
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
    const char* stop = find_line_stop(start, avail);
    std::size_t n = stop ? static_cast<std::size_t>(stop - start) : avail;
    std::memcpy(out + taken, start, n);
    taken += n;
    pos_ += n;
    if (stop) break;
  }
  return taken;
}

std::int32_t LineReader::read_integer() {
  for (unsigned char c;
       more() && (c = static_cast<unsigned char>(block_[pos_])) <= ' ' && c != kCtrlZ;)
    ++pos_;
  char token[MAX_TOKEN];
  std::size_t size = 0;
  while (size < MAX_TOKEN && more() && static_cast<unsigned char>(block_[pos_]) > ' ') {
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
