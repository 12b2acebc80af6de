// The file services on Windows: handles, the numbers of GetLastError(), and a file's identity by
// its volume's serial number and file index.
//
// A descriptor is the number of a handle (handles are 32-bit values on 64-bit Windows too), and
// 0, 1 and 2 stand for the standard handles. Every read and write goes to ReadFile and WriteFile,
// so no byte is changed on its way: a file is always what a POSIX system calls binary.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"

// Arguments reach main as they were typed: the programs expand no wildcards, as on POSIX, where
// that is the shell's work.
extern "C" {
int _CRT_glob = 0;
}

namespace common {

#if FAULT_PLAN
const char* fault::plan_text() {
  static char text[64];
  DWORD n = GetEnvironmentVariableA("DOSBATCH_FAULTS", text, sizeof text);
  return n > 0 && n < sizeof text ? text : nullptr;
}

void fault::trace_call(char letter) {
  static HANDLE trace = INVALID_HANDLE_VALUE;
  if (trace == INVALID_HANDLE_VALUE) {
    trace = CreateFileA("FAULTS.TRC", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  DWORD n = 0;
  if (trace != INVALID_HANDLE_VALUE) WriteFile(trace, &letter, 1, &n, nullptr);
}

void fault::set_system_error(int error) {
  SetLastError(static_cast<DWORD>(error));
}
#endif

namespace {

// Other programs may read, write, rename and delete a file while it is open here, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile is asked to move.
constexpr std::size_t MAX_PER_CALL = std::size_t{1} << 30;

HANDLE handle_of(int fd) {
  switch (fd) {
    case kStandardInput:
      return GetStdHandle(STD_INPUT_HANDLE);
    case kStandardOutput:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStandardError:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      return fd < 0 ? INVALID_HANDLE_VALUE : LongToHandle(fd);
  }
}

// Opens `path` with CreateFileA; gives 0 and the descriptor in *fd, or the error number.
int open_handle(const std::string& path, DWORD access, DWORD disposition, FileOp op, int* fd) {
  HANDLE h = PLANNED(kOpen, INVALID_HANDLE_VALUE,
                     CreateFileA(path.c_str(), access, kShareAll, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h == INVALID_HANDLE_VALUE) return dos_error(static_cast<int>(GetLastError()), op, path);
  *fd = HandleToLong(h);
  return 0;
}

std::optional<FileId> handle_identity(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == nullptr || h == INVALID_HANDLE_VALUE ||
      !PLANNED(kInfo, FALSE, GetFileInformationByHandle(h, &info))) {
    return std::nullopt;
  }
  return FileId{info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

int last_error(FileOp op, const std::string& path = {}) {
  return dos_error(static_cast<int>(GetLastError()), op, path);
}

}  // namespace

void prepare_system() {
  // The programs write through WriteFile, which changes nothing; the run-time library's view of
  // the standard handles is made binary too, so that nothing written through it gains a CR.
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
  _setmode(kStandardError, _O_BINARY);
  // A drive without its medium is a failure to report, not a window that waits for a click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

int write_all(int fd, const char* data, std::size_t size) {
  HANDLE h = handle_of(fd);
  while (size > 0) {
    DWORD n = 0;
    std::size_t asked = size < MAX_PER_CALL ? size : MAX_PER_CALL;
    if (PLANNED_FAILS(kWrite, &asked) ||
        !WriteFile(h, data, static_cast<DWORD>(asked), &n, nullptr)) {
      return static_cast<int>(GetLastError());
    }
    if (n == 0) return ERROR_DISK_FULL;
    data += n;
    size -= n;
  }
  return 0;
}

std::string system_error_text(int system_error) {
  // The failures a standard output meets most are told in the words the POSIX build uses.
  switch (system_error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    default:
      break;
  }
  char text[256];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(system_error), 0, text, sizeof text, nullptr);
  // The system's sentence, without its full stop and line end.
  while (n > 0 &&
         (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.')) {
    --n;
  }
  if (n == 0) return "Unknown error " + std::to_string(system_error);
  return std::string(text, n);
}

// The table of dosbatch(7).
int dos_error(int system_error, FileOp op, const std::string&) {
  switch (system_error) {
    case ERROR_FILE_NOT_FOUND:
      return kErrorFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kErrorPathNotFound;
    case ERROR_INVALID_NAME:
      // A name the file system cannot hold (a "?" in it, say) keeps the system's own number.
      if (op == FileOp::kOpen || op == FileOp::kCreate) return ERROR_INVALID_NAME;
      break;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kErrorTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kErrorAccessDenied;
    case ERROR_INVALID_HANDLE:
      return kErrorInvalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kErrorNotEnoughMemory;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return kErrorDiskFull;
    default:
      break;
  }
  return other_error(op);
}

int File::open_read(const std::string& path, File* out) {
  // A folder cannot be opened this way: CreateFileA refuses it with error 5.
  int fd = -1;
  if (int err = open_handle(path, GENERIC_READ, OPEN_EXISTING, FileOp::kOpen, &fd)) return err;
  *out = File(fd);
  return 0;
}

int File::open_output(const std::string& path, std::span<const NamedFile> inputs, File* out,
                      const NamedFile** same) {
  *same = nullptr;
  // Opened without emptying it: cut() does that once the run has every output open.
  int fd = -1;
  if (int err = open_handle(path, GENERIC_WRITE, OPEN_ALWAYS, FileOp::kCreate, &fd)) return err;
  File file(fd);
  // A device (NUL, CON) has no identity and is none of the inputs.
  const std::optional<FileId> id = handle_identity(handle_of(fd));
  if ((*same = find_same_file(id, inputs)) != nullptr) return kErrorAccessDenied;
  *out = std::move(file);
  return 0;
}

int File::cut() {
  if (fd_ < 0) return kErrorInvalidHandle;
  HANDLE h = handle_of(fd_);
  // Only a file on a disk has a length to cut; an empty one is left as it is. The file ends
  // where it is written next, its beginning.
  const DWORD type = PLANNED(kCut, FILE_TYPE_UNKNOWN, GetFileType(h));
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return last_error(FileOp::kCreate);
  if (type != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER size;
  if (!PLANNED(kCut, FALSE, GetFileSizeEx(h, &size))) return last_error(FileOp::kCreate);
  if (size.QuadPart != 0 && !PLANNED(kCut, FALSE, SetEndOfFile(h))) {
    return last_error(FileOp::kCreate);
  }
  return 0;
}

std::optional<FileId> File::identity() const {
  return descriptor_identity(fd_);
}

std::optional<FileId> descriptor_identity(int fd) {
  return handle_identity(handle_of(fd));
}

std::optional<FileId> path_identity(const std::string& path) {
  // No access asked for: only the file's information is read. The flag lets a folder be opened.
  HANDLE h = PLANNED(kInfo, INVALID_HANDLE_VALUE,
                     CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileId> id = handle_identity(h);
  CloseHandle(h);
  return id;
}

int File::read(char* buf, std::size_t cap, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  DWORD n = 0;
  std::size_t asked = cap < MAX_PER_CALL ? cap : MAX_PER_CALL;
  if (PLANNED_FAILS(kRead, &asked) ||
      !ReadFile(handle_of(fd_), buf, static_cast<DWORD>(asked), &n, nullptr)) {
    DWORD err = GetLastError();
    // A pipe whose writer has closed its end is at its end, as on POSIX.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    return dos_error(static_cast<int>(err), FileOp::kRead);
  }
  *got = n;
  return 0;
}

int File::rewind() {
  return seek(0);
}

int File::seek(std::uint64_t offset) {
  if (fd_ < 0) return kErrorInvalidHandle;
  HANDLE h = handle_of(fd_);
  const DWORD type = PLANNED(kSeek, FILE_TYPE_UNKNOWN, GetFileType(h));
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return last_error(FileOp::kRead);
  // A pipe or a device has no place to go to; SetFilePointerEx does not always say so.
  if (type != FILE_TYPE_DISK ||
      offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
    return dos_error(ERROR_SEEK_ON_DEVICE, FileOp::kRead);
  }
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!PLANNED(kSeek, FALSE, SetFilePointerEx(h, to, nullptr, FILE_BEGIN))) {
    return last_error(FileOp::kRead);
  }
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  // A handle whose close fails is closed all the same, as the plan's is.
  const BOOL closed = CloseHandle(handle_of(release()));
  if (!PLANNED(kClose, FALSE, closed)) return last_error(FileOp::kClose);
  return 0;
}

}  // namespace common
