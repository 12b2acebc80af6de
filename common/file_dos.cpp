// The file services on DOS, through INT 21h: handles, DOS's own error numbers (those of the
// run-time stop's table), and a file's identity by its canonical name (function 60h, which
// resolves the current drive and folder, "." and "..", SUBST and JOIN drives and the 8.3 cut of
// a longer name). DOS cannot tell which file an open handle is, so the identity of each file
// opened here is kept beside its handle; a handle that came from elsewhere (the standard input
// from a < redirection) has none.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"
#include "dos/interrupt.h"

// The handler of critical errors (a drive not ready, a write-protected disk): it fails the call
// that met the error, which then reports it, instead of asking the user "Abort, Retry, Fail?".
extern "C" void dos_fail_critical_error();
__asm__(
    ".section .text.dos_fail_critical_error,\"ax\",@progbits\n"
    "dos_fail_critical_error:\n"
    "  movb $3, %al\n"
    "  iretw\n"
    ".previous\n");

namespace common {

namespace {

// DOS's numbers that the stop's table has no name for.
constexpr int kDosInvalidAccess = 12;
constexpr int kDosInvalidDrive = 15;
constexpr int kDosWriteProtected = 19;
constexpr int kDosSharingViolation = 32;
constexpr int kDosLockViolation = 33;
// "Insufficient disk space": DOS reports a full disk only by writing fewer bytes than asked,
// which write_all() gives as this number.
constexpr int kDosDiskFull = 39;

// The most bytes one read or write is asked to move (CX is 16 bits; 0 would cut the file).
constexpr std::size_t kMostPerCall = 0xFFF0;
// The handles whose file's identity is kept: DOS gives a program 20 unless it asks for more.
constexpr int kHandleSlots = 32;
// A canonical name, as function 60h writes it.
constexpr std::size_t kNameBuffer = 128;

unsigned short offset_of(const void* p) {
  return static_cast<unsigned short>(reinterpret_cast<std::uintptr_t>(p));
}

// Makes the call; gives 0, or DOS's error number when it failed. `planned` is the failure the
// fault plan gives the call (fault_plan.h), 0 for none: it is given instead of making the call.
int call(dos_registers& r, int planned) {
  if (planned != 0) return planned;
  return dos_call(&r) ? r.ax : 0;
}

// The canonical names of the files met so far; a file's identity is the place of its name here.
std::vector<std::string> known_names;
// For each handle opened here, its file's identity (the place of its name, counted from 1), or 0.
std::array<std::uint16_t, kHandleSlots> handle_names{};

// The identity of the name `path` stands for, whether or not a file has it; or the error number.
int name_identity(const std::string& path, FileId* id) {
  char canonical[kNameBuffer];
  dos_registers r{};
  r.ax = 0x6000;
  r.si = offset_of(path.c_str());
  r.di = offset_of(canonical);
  if (int err = call(r, PLANNED_FAILURE(kInfo, nullptr))) return err;
  canonical[kNameBuffer - 1] = '\0';
  const std::string name(canonical);
  std::size_t at = 0;
  while (at < known_names.size() && known_names[at] != name)
    ++at;
  if (at == known_names.size()) known_names.push_back(name);
  *id = FileId{0, at + 1};
  return 0;
}

// Whether handle `fd` is a device (IOCTL 4400h); gives 0 or DOS's error number.
int device_check(int fd, bool* device, int planned) {
  dos_registers r{};
  r.ax = 0x4400;
  r.bx = static_cast<unsigned short>(fd);
  if (int err = call(r, planned)) return err;
  *device = (r.dx & 0x80) != 0;
  return 0;
}

bool is_device(int fd, int planned) {
  bool device = false;
  return device_check(fd, &device, planned) == 0 && device;
}

// Moves the handle's place to `offset` from `whence` (0 the beginning, 2 the end); *at is then
// the new place from the beginning.
int move_to(int fd, std::uint32_t offset, unsigned char whence, std::uint32_t* at, int planned) {
  dos_registers r{};
  r.ax = static_cast<unsigned short>(0x4200 | whence);
  r.bx = static_cast<unsigned short>(fd);
  r.cx = static_cast<unsigned short>(offset >> 16);
  r.dx = static_cast<unsigned short>(offset);
  if (int err = call(r, planned)) return err;
  *at = std::uint32_t{r.dx} << 16 | r.ax;
  return 0;
}

// Writes up to kMostPerCall bytes (none: the file is cut at the handle's place).
int write_some(int fd, const char* data, std::size_t size, std::size_t* wrote, int planned) {
  dos_registers r{};
  r.ax = 0x4000;
  r.bx = static_cast<unsigned short>(fd);
  r.cx = static_cast<unsigned short>(size);
  r.dx = offset_of(data);
  if (int err = call(r, planned)) return err;
  *wrote = r.ax;
  return 0;
}

// A close is made even when the plan fails it, as a failed close has closed the handle all the
// same.
int close_handle(int fd, int planned) {
  dos_registers r{};
  r.ax = 0x3E00;
  r.bx = static_cast<unsigned short>(fd);
  const int err = call(r, 0);
  return planned != 0 ? planned : err;
}

// Closes handle `fd` of the file named `canonical`, deletes the file and creates it again under
// the same handle number: an empty file on every DOS disk. Creating it over the old one (3Ch
// alone) would empty it too, but DOSBox's FAT then loses the old clusters.
int make_again(int fd, const std::string& canonical) {
  if (int err = close_handle(fd, PLANNED_FAILURE(kCut, nullptr))) return err;
  dos_registers r{};
  r.ax = 0x4100;
  r.dx = offset_of(canonical.c_str());
  if (int err = call(r, PLANNED_FAILURE(kCut, nullptr))) return err;
  r = dos_registers{};
  r.ax = 0x3C00;
  r.dx = offset_of(canonical.c_str());
  if (int err = call(r, PLANNED_FAILURE(kCut, nullptr))) return err;
  const unsigned short created = r.ax;
  if (created == fd) return 0;
  // Function 46h makes handle CX another for the file of handle BX.
  r = dos_registers{};
  r.ax = 0x4600;
  r.bx = created;
  r.cx = static_cast<unsigned short>(fd);
  const int err = call(r, PLANNED_FAILURE(kCut, nullptr));
  close_handle(created, PLANNED_FAILURE(kCut, nullptr));
  return err;
}

// Opens (function 3Dh with `mode`) or creates (3Ch, with `create`) `path`; keeps the identity of
// a file on a disk beside its handle. The name's identity is had first, so that running out of
// memory for it leaves no handle open.
int open_handle(const std::string& path, unsigned short mode, bool create, FileOp op, int* fd) {
  FileId id;
  const bool named = name_identity(path, &id) == 0;
  dos_registers r{};
  r.ax = create ? 0x3C00 : static_cast<unsigned short>(0x3D00 | mode);
  r.dx = offset_of(path.c_str());
  if (int err = call(r, PLANNED_FAILURE(kOpen, nullptr))) return dos_error(err, op, path);
  *fd = r.ax;
  if (named && *fd < kHandleSlots && !is_device(*fd, PLANNED_FAILURE(kInfo, nullptr))) {
    handle_names[static_cast<std::size_t>(*fd)] = static_cast<std::uint16_t>(id.index);
  }
  return 0;
}

}  // namespace

#if FAULT_PLAN
// The plan is the value of DOSBATCH_FAULTS in the environment block, whose segment the program's
// prefix holds at 2Ch: strings NAME=VALUE, each ended by a zero byte, the last by two.
const char* fault::plan_text() {
  static char text[40];
  auto byte_at = [](unsigned short segment, unsigned short offset) {
    unsigned char value;
    __asm__ volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                     : "=q"(value)
                     : "r"(segment), "b"(offset));
    return static_cast<char>(value);
  };
  const auto environment =
      static_cast<unsigned short>(static_cast<unsigned char>(byte_at(dos_psp_segment, 0x2C)) |
                                  static_cast<unsigned char>(byte_at(dos_psp_segment, 0x2D)) << 8);
  static const char kName[] = "DOSBATCH_FAULTS=";
  unsigned short at = 0;
  while (byte_at(environment, at) != '\0' && at < 0x8000) {
    unsigned short i = 0;
    while (kName[i] != '\0' &&
           byte_at(environment, static_cast<unsigned short>(at + i)) == kName[i])
      ++i;
    if (kName[i] == '\0') {
      for (unsigned short n = 0; n + 1u < sizeof text; ++n) {
        text[n] = byte_at(environment, static_cast<unsigned short>(at + i + n));
        if (text[n] == '\0') return text;
      }
      return nullptr;
    }
    while (byte_at(environment, at) != '\0')
      ++at;
    ++at;
  }
  return nullptr;
}

void fault::trace_call(char letter) {
  static int trace = -1;
  dos_registers r{};
  if (trace == -1) {
    static const char kTrace[] = "FAULTS.TRC";
    r.ax = 0x3C00;
    r.dx = offset_of(kTrace);
    trace = dos_call(&r) ? -2 : r.ax;
  }
  if (trace < 0) return;
  r = dos_registers{};
  r.ax = 0x4000;
  r.bx = static_cast<unsigned short>(trace);
  r.cx = 1;
  r.dx = offset_of(&letter);
  dos_call(&r);
}

void fault::set_system_error(int) {}
#endif

void prepare_system() {
  // Function 25h takes the handler's address in DS:DX, and the handler is in the code segment.
  dos_registers r{};
  r.ax = 0x2524;
  const auto handler =
      static_cast<unsigned short>(reinterpret_cast<std::uintptr_t>(&dos_fail_critical_error));
  __asm__ volatile("pushw %%ds\n\tpushw %%cs\n\tpopw %%ds\n\tint $0x21\n\tpopw %%ds"
                   : "+a"(r.ax)
                   : "d"(handler)
                   : "memory", "cc");
}

int write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t asked = size < kMostPerCall ? size : kMostPerCall;
    std::size_t wrote = 0;
    std::size_t moved = asked;  // fewer under a plan that cuts the write short
    const int planned = PLANNED_FAILURE(kWrite, &moved);
    if (int err = write_some(fd, data, moved, &wrote, planned)) return err;
    if (wrote < asked) return kDosDiskFull;
    data += wrote;
    size -= wrote;
  }
  return 0;
}

std::string system_error_text(int system_error) {
  // The words the POSIX build gives for the same failures.
  switch (system_error) {
    case kDosDiskFull:
      return "No space left on device";
    case kErrorInvalidHandle:
      return "Bad file descriptor";
    case kErrorAccessDenied:
      return "Permission denied";
    default:
      return "DOS error " + std::to_string(system_error);
  }
}

// The table of dosbatch(7): DOS's own numbers are the table's, a few more of DOS's go with them.
int dos_error(int system_error, FileOp op, const std::string&) {
  switch (system_error) {
    case kErrorFileNotFound:
      return kErrorFileNotFound;
    case kErrorPathNotFound:
    case kDosInvalidDrive:
      return kErrorPathNotFound;
    case kErrorTooManyOpenFiles:
      return kErrorTooManyOpenFiles;
    case kErrorAccessDenied:
    case kDosInvalidAccess:
    case kDosWriteProtected:
    case kDosSharingViolation:
    case kDosLockViolation:
      return kErrorAccessDenied;
    case kErrorInvalidHandle:
      return kErrorInvalidHandle;
    case kErrorNotEnoughMemory:
      return kErrorNotEnoughMemory;
    case kDosDiskFull:
      return kErrorDiskFull;
    default:
      return other_error(op);
  }
}

int File::open_read(const std::string& path, File* out) {
  // A folder cannot be opened: DOS refuses it with error 5.
  int fd = -1;
  if (int err = open_handle(path, 0x00, false, FileOp::kOpen, &fd)) return err;
  *out = File(fd);
  return 0;
}

int File::open_output(const std::string& path, std::span<const NamedFile> inputs, File* out,
                      const NamedFile** same) {
  *same = nullptr;
  // Opened for writing without emptying it (function 3Dh), or created when it is missing (3Ch,
  // which makes it empty): cut() empties it once the run has every output open.
  int fd = -1;
  int err = open_handle(path, 0x01, false, FileOp::kCreate, &fd);
  if (err == kErrorFileNotFound) err = open_handle(path, 0, true, FileOp::kCreate, &fd);
  if (err != 0) return err;
  File file(fd);
  // A device (NUL, CON) has no identity and is none of the inputs.
  const std::optional<FileId> id = file.identity();
  if ((*same = find_same_file(id, inputs)) != nullptr) return kErrorAccessDenied;
  *out = std::move(file);
  return 0;
}

int File::cut() {
  if (fd_ < 0) return kErrorInvalidHandle;
  // Only a file on a disk has a length to cut; an empty one is left as it is. A write of no bytes
  // cuts the file where the handle is, its beginning; the handle is put back there.
  bool device = false;
  if (int err = device_check(fd_, &device, PLANNED_FAILURE(kCut, nullptr))) {
    return dos_error(err, FileOp::kCreate);
  }
  if (device) return 0;
  std::uint32_t end = 0;
  std::uint32_t at = 0;
  std::size_t wrote = 0;
  if (int err = move_to(fd_, 0, 2, &end, PLANNED_FAILURE(kCut, nullptr))) {
    return dos_error(err, FileOp::kCreate);
  }
  if (int err = move_to(fd_, 0, 0, &at, PLANNED_FAILURE(kCut, nullptr))) {
    return dos_error(err, FileOp::kCreate);
  }
  if (end == 0) return 0;
  if (int err = write_some(fd_, "", 0, &wrote, PLANNED_FAILURE(kCut, nullptr))) {
    return dos_error(err, FileOp::kCreate);
  }
  // Some FAT drivers (DOSBox's, on a disk image) leave the file as it was: it is then made again.
  if (int err = move_to(fd_, 0, 2, &end, PLANNED_FAILURE(kCut, nullptr))) {
    return dos_error(err, FileOp::kCreate);
  }
  if (end == 0) return 0;  // the end of an empty file is its beginning, where the handle is
  const std::uint16_t name = fd_ < kHandleSlots ? handle_names[static_cast<std::size_t>(fd_)] : 0;
  if (name == 0) return other_error(FileOp::kCreate);
  if (int err = make_again(fd_, known_names[name - 1u])) {
    handle_names[static_cast<std::size_t>(fd_)] = 0;
    release();
    return dos_error(err, FileOp::kCreate);
  }
  return 0;
}

std::optional<FileId> File::identity() const {
  return descriptor_identity(fd_);
}

std::optional<FileId> descriptor_identity(int fd) {
  if (fd < 0 || fd >= kHandleSlots || handle_names[static_cast<std::size_t>(fd)] == 0) {
    return std::nullopt;
  }
  return FileId{0, handle_names[static_cast<std::size_t>(fd)]};
}

std::optional<FileId> path_identity(const std::string& path) {
  // Only a file that exists, on a disk, has an identity. Each of these calls is a look at the
  // file, which the run does without when it fails.
  FileId id;
  if (name_identity(path, &id) != 0) return std::nullopt;
  dos_registers r{};
  r.ax = 0x3D00;
  r.dx = offset_of(path.c_str());
  if (call(r, PLANNED_FAILURE(kInfo, nullptr)) != 0) return std::nullopt;
  const int fd = r.ax;
  const bool on_disk = fd < kHandleSlots && !is_device(fd, PLANNED_FAILURE(kInfo, nullptr));
  close_handle(fd, PLANNED_FAILURE(kInfo, nullptr));
  if (!on_disk) return std::nullopt;
  return id;
}

int File::read(char* buf, std::size_t cap, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return kErrorInvalidHandle;
  dos_registers r{};
  r.ax = 0x3F00;
  r.bx = static_cast<unsigned short>(fd_);
  std::size_t asked = cap < kMostPerCall ? cap : kMostPerCall;
  const int planned = PLANNED_FAILURE(kRead, &asked);
  r.cx = static_cast<unsigned short>(asked);
  r.dx = offset_of(buf);
  if (int err = call(r, planned)) return dos_error(err, FileOp::kRead);
  *got = r.ax;
  return 0;
}

int File::rewind() {
  return seek(0);
}

int File::seek(std::uint64_t offset) {
  if (fd_ < 0) return kErrorInvalidHandle;
  // DOS's files end below 4 GiB.
  if (offset > UINT32_MAX) return other_error(FileOp::kRead);
  std::uint32_t at = 0;
  if (int err = move_to(fd_, static_cast<std::uint32_t>(offset), 0, &at,
                        PLANNED_FAILURE(kSeek, nullptr))) {
    return dos_error(err, FileOp::kRead);
  }
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  const int fd = release();
  if (fd < kHandleSlots) handle_names[static_cast<std::size_t>(fd)] = 0;
  if (int err = close_handle(fd, PLANNED_FAILURE(kClose, nullptr))) {
    return dos_error(err, FileOp::kClose);
  }
  return 0;
}

}  // namespace common
