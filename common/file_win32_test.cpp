// The file services' Windows side: the numbers of GetLastError().
#include <gtest/gtest.h>

#include "common/file.h"
#include "common/stop.h"

namespace {

TEST(DosError, Mapping) {
  using common::FileOp;
  struct Case {
    int system_error;  // a number of GetLastError()
    FileOp op;
    int expected;
  } cases[] = {
      {2, FileOp::kOpen, common::kErrorFileNotFound},      // ERROR_FILE_NOT_FOUND
      {3, FileOp::kCreate, common::kErrorPathNotFound},    // ERROR_PATH_NOT_FOUND
      {206, FileOp::kOpen, common::kErrorPathNotFound},    // ERROR_FILENAME_EXCED_RANGE
      {4, FileOp::kOpen, common::kErrorTooManyOpenFiles},  // ERROR_TOO_MANY_OPEN_FILES
      {5, FileOp::kCreate, common::kErrorAccessDenied},    // ERROR_ACCESS_DENIED
      {32, FileOp::kCreate, common::kErrorAccessDenied},   // ERROR_SHARING_VIOLATION
      {19, FileOp::kWrite, common::kErrorAccessDenied},    // ERROR_WRITE_PROTECT
      {6, FileOp::kClose, common::kErrorInvalidHandle},    // ERROR_INVALID_HANDLE
      {8, FileOp::kRead, common::kErrorNotEnoughMemory},   // ERROR_NOT_ENOUGH_MEMORY
      {112, FileOp::kWrite, common::kErrorDiskFull},       // ERROR_DISK_FULL
      {39, FileOp::kClose, common::kErrorDiskFull},        // ERROR_HANDLE_DISK_FULL
      {123, FileOp::kOpen, 123},  // ERROR_INVALID_NAME, kept as the system's own
      {123, FileOp::kRead, common::kErrorReadFault},
      {1117, FileOp::kOpen, common::kErrorAccessDenied},  // ERROR_IO_DEVICE
      {1117, FileOp::kRead, common::kErrorReadFault},
      {1117, FileOp::kWrite, common::kErrorWriteFault},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::dos_error(c.system_error, c.op), c.expected) << "error " << c.system_error;
  }
}

}  // namespace
