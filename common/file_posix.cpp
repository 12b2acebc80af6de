// The file services on POSIX systems: descriptors, errno, and a file's identity by its device and
// inode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"

namespace common {

#if FAULT_PLAN
const char* fault::plan_text() {
  return std::getenv("DOSBATCH_FAULTS");
}

void fault::trace_call(char letter) {
  static int trace = -1;
  if (trace == -1) trace = ::open("FAULTS.TRC", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (trace >= 0 && ::write(trace, &letter, 1) != 1) trace = -2;
}

void fault::set_system_error(int error) {
  errno = error;
}
#endif

void prepare_system() {
  // A write past the file-size limit then fails with EFBIG, error 101 like a full disk, instead
  // of ending the program by the signal's default action with the finished lines unwritten.
  std::signal(SIGXFSZ, SIG_IGN);
}

std::string system_error_text(int system_error) {
  return std::strerror(system_error);
}

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t asked = size;
    ssize_t n = PLANNED_FAILS(kWrite, &asked) ? -1 : ::write(fd, data, asked);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

namespace {

FileId identity_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// True when the folder that would hold `path` exists and is a folder.
bool parent_folder_exists(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current folder
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return PLANNED(kInfo, -1, ::stat(parent.c_str(), &st)) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The table of dosbatch(7).
int dos_error(int system_error, FileOp op, const std::string& path) {
  switch (system_error) {
    case ENOENT:
      if (op == FileOp::kOpen || op == FileOp::kCreate) {
        return parent_folder_exists(path) ? kErrorFileNotFound : kErrorPathNotFound;
      }
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    default:
      return other_error(op);
  }
}

int File::open_read(const std::string& path, File* out) {
  int fd;
  do {
    fd = PLANNED(kOpen, -1, ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dos_error(errno, FileOp::kOpen, path);
  struct stat st;
  if (PLANNED(kInfo, -1, ::fstat(fd, &st)) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrorAccessDenied;
  }
  *out = File(fd);
  return 0;
}

int File::open_output(const std::string& path, std::span<const NamedFile> inputs, File* out,
                      const NamedFile** same) {
  *same = nullptr;
  // Opened without O_TRUNC: cut() empties the file once the run has every output open.
  int fd;
  do {
    fd = PLANNED(kOpen, -1, ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dos_error(errno, FileOp::kCreate, path);
  File file(fd);
  struct stat st;
  if (PLANNED(kOpen, -1, ::fstat(fd, &st)) != 0) return dos_error(errno, FileOp::kCreate, path);
  const FileId id = identity_of(st);
  if ((*same = find_same_file(id, inputs)) != nullptr) return kErrorAccessDenied;
  *out = std::move(file);
  return 0;
}

int File::cut() {
  if (fd_ < 0) return kErrorInvalidHandle;
  struct stat st;
  if (PLANNED(kCut, -1, ::fstat(fd_, &st)) != 0) return dos_error(errno, FileOp::kCreate);
  // Only a regular file has a length to cut, as O_TRUNC would leave a device or a pipe alone. An
  // empty one, a new one say, is left as it is: cutting it would gain nothing, and some file
  // systems then write the file's whole contents out at its close.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  int result;
  do {
    result = PLANNED(kCut, -1, ::ftruncate(fd_, 0));
  } while (result != 0 && errno == EINTR);
  if (result != 0) return dos_error(errno, FileOp::kCreate);
  return 0;
}

std::optional<FileId> File::identity() const {
  return descriptor_identity(fd_);
}

std::optional<FileId> descriptor_identity(int fd) {
  struct stat st;
  if (fd < 0 || PLANNED(kInfo, -1, ::fstat(fd, &st)) != 0) return std::nullopt;
  return identity_of(st);
}

std::optional<FileId> path_identity(const std::string& path) {
  struct stat st;
  if (PLANNED(kInfo, -1, ::stat(path.c_str(), &st)) != 0) return std::nullopt;
  return identity_of(st);
}

int File::read(char* buf, std::size_t cap, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  ssize_t n;
  do {
    std::size_t asked = cap;
    n = PLANNED_FAILS(kRead, &asked) ? -1 : ::read(fd_, buf, asked);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return dos_error(errno, FileOp::kRead);
  *got = static_cast<std::size_t>(n);
  return 0;
}

int File::rewind() {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (PLANNED(kSeek, -1, ::lseek(fd_, 0, SEEK_SET)) < 0) return dos_error(errno, FileOp::kRead);
  return 0;
}

int File::seek(std::uint64_t offset) {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return dos_error(EINVAL, FileOp::kRead);
  }
  if (PLANNED(kSeek, -1, ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET)) < 0)
    return dos_error(errno, FileOp::kRead);
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  int fd = release();
  // On Linux the descriptor is gone even when close() reports EINTR, so it is not retried.
  // A close that fails has closed the descriptor all the same, as the plan's does.
  const int result = ::close(fd);
  if (PLANNED(kClose, -1, result) != 0 && errno != EINTR) return dos_error(errno, FileOp::kClose);
  return 0;
}

}  // namespace common
