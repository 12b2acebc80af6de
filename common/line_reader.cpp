/*
 * Serves text reads from one block, whose unread part lies between pos_ and len_. Lines and
 * integers are read through more(), which calls fill() only when that part is empty, so they may
 * run across blocks. Once the source gives nothing, ended_ stops further reads until rewind().
 */
#include "common/line_reader.h"

#include <algorithm>
#include <cstring>

#include "common/stop.h"

namespace common {

// A block size of 0 is raised to 1, since an empty read is taken for the end of the source.
LineReader::LineReader(Source& source, std::size_t block_size, std::size_t spare)
    : source_(source),
      block_size_(std::max<std::size_t>(block_size, 1)),
      spare_(spare),
      block_(new unsigned char[block_size_ + spare_]) {
  clear_spare();
}

bool LineReader::fill() {
  if (ended_) return false;
  pos_ = 0;
  len_ = source_.read(reinterpret_cast<char*>(block_.get()), block_size_);
  clear_spare();
  if (len_ == 0) ended_ = true;
  return len_ > 0;
}

// Reads may be short, hence the loop: with 2 characters left, 9 wanted and 3 coming per read, len_
// grows to 5, 8 and 11. keep() limits `bytes` to the block's size, so there is room.
void LineReader::fill_to(std::size_t bytes) {
  std::memmove(block_.get(), block_.get() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
  while (len_ < bytes) {
    std::size_t got =
        source_.read(reinterpret_cast<char*>(block_.get()) + len_, block_size_ - len_);
    if (got == 0) {
      ended_ = true;
      return;
    }
    len_ += got;
    clear_spare();
  }
}

void LineReader::skip_line() {
  while (more()) {
    if (const unsigned char* after = after_line(next(), end())) {
      taken_to(after);
      return;
    }
    // The block ends within the line, or with its CR: then an LF may begin the next one.
    pos_ = len_;
    // With blocks "ab\r" and "\ncd", more() loads the second and its LF is skipped, leaving "cd".
    if (block_[len_ - 1] == kCR) {
      if (more() && block_[pos_] == kLF) ++pos_;
      return;
    }
  }
}

std::size_t LineReader::read_line(char* out, std::size_t max) {
  std::size_t taken = 0;
  while (taken < max && more()) {
    const unsigned char* start = next();
    const unsigned char* limit = start + std::min(len_ - pos_, max - taken);
    const unsigned char* stop = find_line_stop(start, limit);
    std::size_t n = static_cast<std::size_t>(stop - start);
    std::memcpy(out + taken, start, n);
    taken += n;
    pos_ += n;
    // Reaching `limit` means that the block or `max` ran out, not that the line ended, so the loop
    // condition decides.
    if (stop != limit) break;
  }
  return taken;
}

std::int32_t LineReader::read_integer() {
  // Ctrl-Z is itself below the blank, so it needs its own test here; the token loop stops at it
  // anyway.
  while (more() && block_[pos_] <= ' ' && block_[pos_] != kCtrlZ)
    ++pos_;
  char token[MAX_TOKEN];
  std::size_t size = 0;
  while (size < MAX_TOKEN && more() && block_[pos_] > ' ')
    token[size++] = static_cast<char>(block_[pos_++]);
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
  // 2^31 is valid only with a minus: -2147483648 passes, 2147483648 and $80000000 do not. The
  // negation is done in 64 bits because that magnitude does not fit an int32_t.
  if (!negative && magnitude == kLimit) return false;
  *value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace common
