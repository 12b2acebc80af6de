// The part of the file services that is the same on every system; the rest is in file_posix.cpp,
// file_win32.cpp and file_dos.cpp.
#include "common/file.h"

#include "common/stop.h"

namespace common {

int other_error(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
    case FileOp::kCreate:
      return kErrorAccessDenied;
    case FileOp::kRead:
      return kErrorReadFault;
    case FileOp::kWrite:
    case FileOp::kClose:
      return kErrorWriteFault;
  }
  return kErrorAccessDenied;
}

const NamedFile* find_same_file(const std::optional<FileId>& id,
                                std::span<const NamedFile> inputs) {
  if (!id) return nullptr;
  for (const NamedFile& input : inputs) {
    if (input.id == id) return &input;
  }
  return nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

File::~File() {
  close();
}

int File::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int File::write(const char* data, std::size_t size) {
  if (fd_ < 0) return kErrorInvalidHandle;
  if (int err = write_all(fd_, data, size)) return dos_error(err, FileOp::kWrite);
  return 0;
}

}  // namespace common
