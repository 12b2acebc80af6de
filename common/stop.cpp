#include "common/stop.h"

#include <cstdio>
#include <new>
#include <utility>

#include "common/message.h"

namespace common {

Stop::Stop(int code, Place place, std::string file, std::string detail)
    : code_(code), place_(place), file_(std::move(file)), detail_(std::move(detail)) {}

const char* Stop::what() const noexcept {
  return detail_.empty() ? error_text(code_) : detail_.c_str();
}

RuntimeErrorLine runtime_error_message(const Stop& stop) {
  RuntimeErrorLine line;
  int n = std::snprintf(line.text, sizeof line.text, "Runtime error %03d at %04X:%04X.\r\n",
                        stop.code() % 1000, unsigned{stop.place().segment},
                        unsigned{stop.place().offset});
  line.size = static_cast<std::size_t>(n);
  return line;
}

namespace {

std::exception_ptr kept_failure;

// Calls `report` with the failure to report, from within a catch block; see report_runtime_stop.
template <typename Report>
int report_failure(Report report) {
  std::exception_ptr earlier = take_kept_failure();
  try {
    if (earlier) std::rethrow_exception(earlier);
    throw;
  } catch (const Stop& stop) {
    return report(stop);
  } catch (const std::bad_alloc&) {
    return report(Stop(kErrorNotEnoughMemory, kPlaceMemory));
  }
}

}  // namespace

void keep_failure(std::exception_ptr failure) noexcept {
  if (!kept_failure) kept_failure = std::move(failure);
}

std::exception_ptr take_kept_failure() noexcept {
  return std::exchange(kept_failure, nullptr);
}

int write_runtime_stop(const Stop& stop, int fd) {
  write_all(fd, runtime_error_message(stop).view());
  return stop.code();
}

int write_clear_stop(std::string_view program, const Stop& stop, int fd) {
  if (!stop.detail().empty()) {
    warn(program, stop.file(), stop.detail(), fd);
  } else {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s (error %d)", error_text(stop.code()), stop.code());
    warn(program, stop.file(), std::string_view(text, static_cast<std::size_t>(n)), fd);
  }
  return 1;
}

int report_runtime_stop(int fd) {
  return report_failure([fd](const Stop& stop) { return write_runtime_stop(stop, fd); });
}

int report_clear_stop(std::string_view program, int fd) {
  return report_failure(
      [program, fd](const Stop& stop) { return write_clear_stop(program, stop, fd); });
}

}  // namespace common
