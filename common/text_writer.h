// Text output as every program writes it: characters unchanged, each line end CR LF, numbers in
// plain decimal, nothing appended at the close.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/stream.h"

namespace common {

inline constexpr std::string_view kLineEnd = "\r\n";

class TextWriter {
 public:
  explicit TextWriter(Sink& sink);
  // Writes out whatever is still buffered, so that every line written before a stop reaches the
  // file; a failure here is ignored, since the stop that unwinds past it is reported already.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& put(std::string_view text);
  TextWriter& put(char c);
  // Decimal, "-" before a negative value, no "+", no padding.
  TextWriter& put_int(long long value);
  // CR LF; with flush_each_line set, the finished line then goes to the sink at once.
  TextWriter& end_line();
  void set_flush_each_line(bool on) { flush_each_line_ = on; }

  // Hands the buffered text to the sink; failures are the sink's Stops.
  void flush();
  // Flushes, then closes the sink.
  void close();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  Sink& sink_;
  char buffer_[kBufferSize];
  std::size_t used_ = 0;
  bool flush_each_line_ = false;
  bool closed_ = false;
};

}  // namespace common
