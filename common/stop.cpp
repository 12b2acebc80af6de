#include "common/stop.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace common {

Stop::Stop(int code, Place place, std::string file, std::string detail)
    : code_(code), place_(place), file_(std::move(file)), detail_(std::move(detail)) {}

const char* Stop::what() const noexcept {
  return detail_.empty() ? error_text(code_) : detail_.c_str();
}

const char* error_text(int code) {
  switch (code) {
    case kErrorFileNotFound:
      return "file not found";
    case kErrorPathNotFound:
      return "path not found";
    case kErrorTooManyOpenFiles:
      return "too many open files";
    case kErrorAccessDenied:
      return "access denied";
    case kErrorInvalidHandle:
      return "invalid file handle";
    case kErrorNotEnoughMemory:
      return "not enough memory";
    case kErrorWriteFault:
      return "write fault";
    case kErrorReadFault:
      return "read fault";
    case kErrorDiskFull:
      return "disk full";
    case kErrorInvalidNumber:
      return "invalid numeric format";
    case kErrorDivisionByZero:
      return "division by zero";
    case kErrorRange:
      return "value out of range";
    case kErrorOverflow:
      return "arithmetic overflow";
    default:
      return "error";
  }
}

std::string runtime_error_message(const Stop& stop) {
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", stop.code() % 1000,
                unsigned{stop.place().segment}, unsigned{stop.place().offset});
  return text;
}

namespace {

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

int report_runtime_stop(const Stop& stop) {
  write_all(STDOUT_FILENO, runtime_error_message(stop));
  return stop.code();
}

std::string clear_stop_message(std::string_view program, const Stop& stop) {
  std::string line(program);
  line += ": ";
  if (!stop.file().empty()) {
    line += stop.file();
    line += ": ";
  }
  line += stop.what();
  if (stop.detail().empty()) line += " (error " + std::to_string(stop.code()) + ")";
  line += '\n';
  return line;
}

int report_clear_stop(std::string_view program, const Stop& stop) {
  write_all(STDERR_FILENO, clear_stop_message(program, stop));
  return 1;
}

}  // namespace common
