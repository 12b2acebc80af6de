// File services with the error numbers of the run-time stop: each operation gives 0 or an error
// number (see dos_error()), and the callers decide whether it is a stop. The systems' work is in
// file_posix.cpp, file_win32.cpp and file_dos.cpp, so that nothing above them includes a system
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/stop.h"

namespace common {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Readies the process for the file services, first thing in every program (the start-up of
// common/memory.h calls it): the standard handles pass their bytes unchanged (no CR added before
// an LF, none dropped), and a write past the file-size limit fails with the disk-full error
// rather than ending the program.
void prepare_system();

// Writes all `size` bytes of `data` to the descriptor `fd`, going on after partial and
// interrupted writes. Gives 0, or the system's number of the failure (that of a full disk when
// the descriptor takes nothing). It needs no memory and is async-signal-safe.
int write_all(int fd, const char* data, std::size_t size);
inline int write_all(int fd, std::string_view text) {
  return write_all(fd, text.data(), text.size());
}
// The system's words for a failure number of write_all(), e.g. "No space left on device".
std::string system_error_text(int system_error);

// What was being done when the failure happened; it settles the number of errors that each
// operation reports in its own way.
enum class FileOp { kOpen, kCreate, kRead, kWrite, kClose };

// Maps the system's number of a failed operation (errno on POSIX, GetLastError() on Windows, the
// DOS error code on DOS) to an error number: the table is dosbatch(7)'s, written out in each
// system's file. `path` is the file's name, used to tell 2 from 3; it may be empty.
int dos_error(int system_error, FileOp op, const std::string& path = {});
// The error number of a failure that no system number settles: 5 on open and create, 30 on
// read, 29 on write and close.
int other_error(FileOp op);

// The identity of a file, the same through every name and link of it: its device and inode on
// POSIX, its volume's serial number and its file index on Windows.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The identity of the file that `path` leads to (links followed), or nothing when there is none.
std::optional<FileId> path_identity(const std::string& path);
// The identity of the file open on descriptor `fd`, or nothing when there is none.
std::optional<FileId> descriptor_identity(int fd);

// A file by its identity (a file without one matches no other) and its name, for messages.
struct NamedFile {
  std::optional<FileId> id;
  std::string name;
};

// The file of `inputs` whose identity is `id`, or null: a file without an identity is none of them.
const NamedFile* find_same_file(const std::optional<FileId>& id, std::span<const NamedFile> inputs);

// An open file descriptor, closed when the object goes away. On Windows a descriptor is the
// number of the file's handle, and 0, 1 and 2 are the standard handles.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  File(File&& other) noexcept : fd_(other.release()) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens `path` for reading. A folder is refused (5).
  static int open_read(const std::string& path, File* out);
  // Opens `path` for writing at its beginning, creating it when it does not exist, and empties
  // nothing: cut() does that once every output of the run is open, so that a run that cannot
  // open one of them leaves the others as they were. A file that is one of `inputs`, the files an
  // output must never be, is closed again untouched: the result is then kErrorAccessDenied, with
  // *same pointing at that input (*same is null otherwise).
  static int open_output(const std::string& path, std::span<const NamedFile> inputs, File* out,
                         const NamedFile** same);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release();
  // The identity of the open file, or nothing when it cannot be had.
  std::optional<FileId> identity() const;

  // Reads up to `cap` bytes into `buf`; *got is 0 at the end of the file.
  int read(char* buf, std::size_t cap, std::size_t* got);
  int write(const char* data, std::size_t size);
  // Empties the file, which must be at its beginning (where open_output() leaves it), so that
  // what is written next replaces it. A device, a pipe or an empty file is left as it is.
  int cut();
  int rewind();
  int seek(std::uint64_t offset);
  // Closes the descriptor; the object is then closed whatever the result.
  int close();

 private:
  int fd_ = -1;
};

}  // namespace common
