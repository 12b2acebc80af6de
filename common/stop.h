// The run-time stop: the one error type that carries a failure from deep in a program's logic up
// to its main routine, which reports it and ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/file.h"

namespace common {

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

// Keeps a failure that could not be thrown where it happened: a writer that cannot hand its last
// lines to the file while a stop unwinds past it. Those lines were written before the stop, so
// their failure came first and is the one reported. Only the first failure kept is kept.
void keep_failure(std::exception_ptr failure) noexcept;
// The failure kept, if any, which is then forgotten.
std::exception_ptr take_kept_failure() noexcept;

// Write the stop to `fd` as the two kinds of program report it, and give the exit status: the
// run-time stop message and the error number; "PROGRAM: FILE: DETAIL", or "PROGRAM: FILE: TEXT
// (error N)" for a stop without a detail, by warn(), and 1. Neither needs memory.
int write_runtime_stop(const Stop& stop, int fd);
int write_clear_stop(std::string_view program, const Stop& stop, int fd);

// For main's catch block (catch (...)): reports the failure that ended the run (a kept one before
// the exception being handled) and gives the exit status. Running out of memory is the stop
// kErrorNotEnoughMemory at kPlaceMemory; an exception of any other kind is thrown on.
// report_runtime_stop() writes it to standard output by write_runtime_stop(), report_clear_stop()
// to standard error by write_clear_stop().
int report_runtime_stop(int fd = 1);
int report_clear_stop(std::string_view program, int fd = 2);

}  // namespace common
