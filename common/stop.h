// The run-time stop: the one error type that carries a failure from deep in a program's logic up
// to its main routine, which reports it and ends the program; with the error numbers it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Exit statuses but the run-time stop's, which is its error number: a run that did its work, and
// one that a clear stop ended.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Error numbers of the file services and of the run-time stop.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorWriteFault = 29;
inline constexpr int kErrorReadFault = 30;
inline constexpr int kErrorDiskFull = 101;
inline constexpr int kErrorInvalidNumber = 106;
inline constexpr int kErrorDivisionByZero = 200;
inline constexpr int kErrorRange = 201;
inline constexpr int kErrorOverflow = 215;

// A description of an error number in words, e.g. "file not found".
const char* error_text(int code);

// Where a stop happened, printed as "SSSS:OOOO". The segment names the layer (see kSegment*), the
// offset the failure site within it. Each value is fixed, so a message tells which check fired.
struct Place {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(Place, Place) = default;
};

inline constexpr std::uint16_t kSegmentFiles = 0x0001;    // file services and memory
inline constexpr std::uint16_t kSegmentReading = 0x0002;  // text readers
inline constexpr std::uint16_t kSegmentProgram = 0x0003;  // a program's own checks

inline constexpr Place kPlaceOpen{kSegmentFiles, 0x0001};
inline constexpr Place kPlaceCreate{kSegmentFiles, 0x0002};
inline constexpr Place kPlaceRead{kSegmentFiles, 0x0003};
inline constexpr Place kPlaceWrite{kSegmentFiles, 0x0004};
inline constexpr Place kPlaceClose{kSegmentFiles, 0x0005};
inline constexpr Place kPlaceRewind{kSegmentFiles, 0x0006};
inline constexpr Place kPlaceMemory{kSegmentFiles, 0x0007};  // out of memory, wherever it happens
inline constexpr Place kPlaceReadInteger{kSegmentReading, 0x0001};

// A failure that ends the program. `file` names the file involved, if any, and `detail` says
// what is wrong in words, for the programs that report a stop in words; without a detail the
// error number is described by error_text().
class Stop : public std::exception {
 public:
  Stop(int code, Place place, std::string file = {}, std::string detail = {});

  int code() const { return code_; }
  Place place() const { return place_; }
  const std::string& file() const { return file_; }
  const std::string& detail() const { return detail_; }
  // The detail, or else a short description of the error number, e.g. "file not found".
  const char* what() const noexcept override;

 private:
  int code_;
  Place place_;
  std::string file_;
  std::string detail_;
};

// "Runtime error NNN at SSSS:OOOO." followed by CR LF, held without memory of its own.
struct RuntimeErrorLine {
  char text[40];
  std::size_t size;
  std::string_view view() const { return {text, size}; }
};
RuntimeErrorLine runtime_error_message(const Stop& stop);

// "PROGRAM: FILE: DETAIL", or "PROGRAM: FILE: TEXT (error N)" for a stop without a detail,
// without the line end; "FILE: " is left out for a stop that names no file.
std::string clear_stop_message(std::string_view program, const Stop& stop);

// Write the stop to `fd` as the two kinds of program report it, and give the exit status: the
// run-time stop message and the error number; the clear stop message by warn(), and 1. Neither
// needs memory.
int write_runtime_stop(const Stop& stop, int fd);
int write_clear_stop(std::string_view program, const Stop& stop, int fd);

// For program_main()'s catch (...): reports the failure that ended the run and gives the exit
// status. An output's write or close failure outranks an input's stop, and the first failing
// call is the one reported: `output_failure` (Files::output_failure()) when there is one, as it
// may have come while the stop in flight unwound (a writer handing on its finished lines);
// otherwise the exception in flight, running out of memory as kErrorNotEnoughMemory at
// kPlaceMemory, any other kind thrown on. The run-time stop goes to standard output, the clear
// one to standard error.
int report_runtime_stop(const std::optional<Stop>& output_failure, int fd = 1);
int report_clear_stop(std::string_view program, const std::optional<Stop>& output_failure,
                      int fd = 2);

}  // namespace common
