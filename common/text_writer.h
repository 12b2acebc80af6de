// Text output as every program writes it, by the rules of dosbatch(7).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "common/sizes.h"
#include "common/stop.h"
#include "common/stream.h"

namespace common {

inline constexpr std::string_view kLineEnd = "\r\n";

// A writer keeps its first failure: once the sink has failed, nothing more is handed to it, and
// every later flush or close throws that failure again.
class TextWriter {
 public:
  // The buffer is taken here, once, so that handing text to the sink never needs memory.
  explicit TextWriter(Sink& sink);
  // Writes out whatever is still buffered, so that every line written before a stop reaches the
  // file. A failure here cannot be thrown: the files that made the sink keep it, to be reported
  // in place of the stop that unwinds past it (see Files::output_failure()).
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& put(std::string_view text);
  TextWriter& put(char c);
  // The same as put(text), for text in a large buffer of the caller's: when it does not fit in
  // what is left of the writer's buffer, the buffered text goes to the sink, then `text` itself,
  // uncopied. Failures are the sink's Stops, as in flush().
  TextWriter& put_large(std::string_view text);
  TextWriter& put_int(long long value);
  // CR LF; with flush_each_line set, the finished line then goes to the sink at once.
  TextWriter& end_line();
  void set_flush_each_line(bool on) { flush_each_line_ = on; }

  // Hands the buffered text to the sink; failures are the sink's Stops (the first one again
  // after a failure).
  void flush();
  void close();

 private:
  static constexpr std::size_t kBufferSize = kSizes.write_buffer;

  Sink& sink_;
  std::unique_ptr<char[]> buffer_;  // on the heap: programs keep writers on the stack
  std::size_t used_ = 0;
  bool flush_each_line_ = false;
  bool closed_ = false;
  std::optional<Stop> failure_;  // the sink's first failure
};

}  // namespace common
