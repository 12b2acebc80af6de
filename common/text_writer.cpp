/*
 * Gathers text in one fixed buffer that goes to the sink when it is full, on a flush, or ahead of
 * a large text that does not fit. So the order of the text is kept. The first Stop from a write is
 * stored, and flush() throws it again before reaching the sink.
 */
#include "common/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/stop.h"

namespace common {

TextWriter::TextWriter(Sink& sink) : sink_(sink), buffer_(new char[kBufferSize]) {}

TextWriter::~TextWriter() {
  if (closed_ || failure_) return;
  try {
    flush();
  } catch (...) {
    // The sink's failure is kept by the files that made it.
  }
}

TextWriter& TextWriter::put(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kBufferSize) flush();
    std::size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
  return *this;
}

TextWriter& TextWriter::put_large(std::string_view text) {
  if (text.size() <= kBufferSize - used_) return put(text);
  flush();
  try {
    sink_.write(text.data(), text.size());
  } catch (const Stop& stop) {
    failure_ = stop;
    throw;
  }
  return *this;
}

TextWriter& TextWriter::put(char c) {
  if (used_ == kBufferSize) flush();
  buffer_[used_++] = c;
  return *this;
}

TextWriter& TextWriter::put_int(long long value) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  return put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

TextWriter& TextWriter::end_line() {
  put(kLineEnd);
  if (flush_each_line_) flush();
  return *this;
}

void TextWriter::flush() {
  // Stands before the empty test so that put_large() also stops here with nothing buffered.
  if (failure_) throw *failure_;
  if (used_ == 0) return;
  std::size_t n = used_;
  // Emptied before the write: after a failure this text is dropped, and later puts find room.
  used_ = 0;
  try {
    sink_.write(buffer_.get(), n);
  } catch (const Stop& stop) {
    failure_ = stop;
    throw;
  }
}

void TextWriter::close() {
  closed_ = true;
  flush();
  sink_.close();
}

}  // namespace common
