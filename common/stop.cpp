/*
 * Turns a Stop into the text and exit status a program ends with, in a run-time or a clear style.
 * The report functions run inside a catch block: report_failure() picks the failure to show and
 * hands it to the write function of that style, which formats the line and returns the status.
 * clear_stop_message() takes its words from the same helper as write_clear_stop(), but returns
 * them as a string and so may allocate.
 */
#include "common/stop.h"

#include <cstdio>
#include <new>
#include <utility>

#include "common/file.h"
#include "common/message.h"

namespace common {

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
    // An unlisted number still gives a usable message: 77 becomes "error (error 77)".
    default:
      return "error";
  }
}

Stop::Stop(int code, Place place, std::string file, std::string detail)
    : code_(code), place_(place), file_(std::move(file)), detail_(std::move(detail)) {}

// With a detail, the pointer is into this Stop and lasts only as long as it does.
const char* Stop::what() const noexcept {
  return detail_.empty() ? error_text(code_) : detail_.c_str();
}

RuntimeErrorLine runtime_error_message(const Stop& stop) {
  RuntimeErrorLine line;
  // The remainder keeps the number to three digits, so the line is 33 characters for code 8 and
  // fits the 40 bytes with its NUL.
  int n = std::snprintf(line.text, sizeof line.text, "Runtime error %03d at %04X:%04X.\r\n",
                        stop.code() % 1000, unsigned{stop.place().segment},
                        unsigned{stop.place().offset});
  line.size = static_cast<std::size_t>(n);
  return line;
}

namespace {

// Calls `to` with the clear stop's words: the detail, or the error number's text and number. The
// text is put together on the stack, since running out of memory is reported this way too.
template <typename To>
void clear_stop_words(const Stop& stop, To to) {
  if (!stop.detail().empty()) {
    to(std::string_view(stop.detail()));
    return;
  }
  // `to` gets a view of this local buffer, so it must use the words before it returns. The longest
  // listed text, "invalid numeric format (error 106)", takes 34 characters.
  char text[64];
  int n = std::snprintf(text, sizeof text, "%s (error %d)", error_text(stop.code()), stop.code());
  to(std::string_view(text, static_cast<std::size_t>(n)));
}

}  // namespace

std::string clear_stop_message(std::string_view program, const Stop& stop) {
  std::string line;
  clear_stop_words(stop, [&](std::string_view words) {
    line.append(program).append(": ");
    if (!stop.file().empty()) line.append(stop.file()).append(": ");
    line.append(words);
  });
  return line;
}

int write_runtime_stop(const Stop& stop, int fd) {
  write_all(fd, runtime_error_message(stop).view());
  return stop.code();
}

int write_clear_stop(std::string_view program, const Stop& stop, int fd) {
  clear_stop_words(stop, [&](std::string_view words) { warn(program, stop.file(), words, fd); });
  return kExitFailure;
}

namespace {

// Calls `report` with the failure to report, from within a catch block; see report_runtime_stop.
template <typename Report>
int report_failure(const std::optional<Stop>& output_failure, Report report) {
  // A recorded output failure wins without a look at the exception in flight, whatever its type.
  if (output_failure) return report(*output_failure);
  try {
    // Throws the exception being handled again to sort it by type; with none in flight this would
    // call std::terminate(). A type that neither handler matches passes on to the caller.
    throw;
  } catch (const Stop& stop) {
    return report(stop);
  } catch (const std::bad_alloc&) {
    return report(Stop(kErrorNotEnoughMemory, kPlaceMemory));
  }
}

}  // namespace

int report_runtime_stop(const std::optional<Stop>& output_failure, int fd) {
  return report_failure(output_failure,
                        [fd](const Stop& stop) { return write_runtime_stop(stop, fd); });
}

int report_clear_stop(std::string_view program, const std::optional<Stop>& output_failure, int fd) {
  return report_failure(output_failure, [program, fd](const Stop& stop) {
    return write_clear_stop(program, stop, fd);
  });
}

}  // namespace common
