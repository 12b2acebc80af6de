// File services with the error numbers of the run-time stop: open a file for reading, create one
// for writing (replacing an existing file), read, write, start over, close.
//
// Every operation gives 0 on success or an error number (see dos_error()); the callers decide
// whether a failure is a run-time stop.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/stop.h"

namespace common {

// Writes all `size` bytes of `data` to the descriptor `fd`, going on after partial and
// interrupted writes. Gives 0, or the errno of the failure (ENOSPC when the descriptor takes
// nothing). It needs no memory and is async-signal-safe.
int write_all(int fd, const char* data, std::size_t size);
inline int write_all(int fd, std::string_view text) {
  return write_all(fd, text.data(), text.size());
}

// What was being done when errno was set; it settles the number of errors that each operation
// reports in its own way.
enum class FileOp { open, create, read, write, close };

// Maps errno after a failed operation to an error number:
//   ENOENT                          2 (3 when a folder on the path is missing)
//   ENOTDIR, ENAMETOOLONG, ELOOP    3
//   EMFILE, ENFILE                  4
//   EACCES, EPERM, EROFS, EISDIR,
//   ETXTBSY, EBUSY                  5
//   EBADF                           6
//   ENOMEM                          8
//   ENOSPC, EDQUOT, EFBIG           101
//   anything else                   5 on open and create, 30 on read, 29 on write and close
// `path` is the file's name, used to tell 2 from 3; it may be empty.
int dos_error(int errno_value, FileOp op, const std::string& path = {});

// The identity of a file: its device and inode, the same through every name and link of it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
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

// An open file descriptor, closed when the object goes away.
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
  // Creates `path` for writing, or empties it when it exists.
  static int create(const std::string& path, File* out);
  // Creates `path` for writing like create(), but an existing file is emptied only once it is
  // known to be none of `inputs`, the files an output must never be. One that is an input is
  // left as it is: the result is then kErrorAccessDenied, with *same pointing at that input
  // (*same is null otherwise).
  static int create_apart(const std::string& path, std::span<const NamedFile> inputs, File* out,
                          const NamedFile** same);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release();
  // The identity of the open file, or nothing when it cannot be had.
  std::optional<FileId> identity() const;

  // Reads up to `cap` bytes into `buf`; *got is 0 at the end of the file.
  int read(char* buf, std::size_t cap, std::size_t* got);
  // Writes all `size` bytes.
  int write(const char* data, std::size_t size);
  // Goes back to the beginning of the file.
  int rewind();
  // Goes to byte `offset` from the beginning of the file.
  int seek(std::uint64_t offset);
  // Closes the descriptor; the object is then closed whatever the result.
  int close();

 private:
  int fd_ = -1;
};

}  // namespace common
