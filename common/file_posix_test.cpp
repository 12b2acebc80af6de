// The file services' POSIX side: errno's numbers, and a disk that is full.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/file.h"
#include "common/folder_files.h"
#include "common/stop.h"
#include "common/testing/expect_stop.h"
#include "common/testing/scratch_folder.h"
#include "common/text_writer.h"

namespace {

using common::testing::stops_with;

// The path stays at its empty default: only ENOENT on open or create looks at it, and ENOENT has
// no row here.
TEST(DosError, Mapping) {
  using common::FileOp;
  struct Case {
    int errno_value;
    // The operation settles the number only for an errno outside dos_error()'s table: EIO gives a
    // read fault on kRead but a write fault on kWrite and kClose.
    FileOp op;
    int expected;
  } cases[] = {
      {ENOTDIR, FileOp::kOpen, common::kErrorPathNotFound},
      {ENAMETOOLONG, FileOp::kCreate, common::kErrorPathNotFound},
      {ELOOP, FileOp::kOpen, common::kErrorPathNotFound},
      {EMFILE, FileOp::kOpen, common::kErrorTooManyOpenFiles},
      {EACCES, FileOp::kOpen, common::kErrorAccessDenied},
      {EPERM, FileOp::kCreate, common::kErrorAccessDenied},
      {EROFS, FileOp::kCreate, common::kErrorAccessDenied},
      {EISDIR, FileOp::kRead, common::kErrorAccessDenied},
      {EBADF, FileOp::kRead, common::kErrorInvalidHandle},
      {ENOMEM, FileOp::kRead, common::kErrorNotEnoughMemory},
      {ENOSPC, FileOp::kWrite, common::kErrorDiskFull},
      {EDQUOT, FileOp::kClose, common::kErrorDiskFull},
      {EFBIG, FileOp::kWrite, common::kErrorDiskFull},
      {EIO, FileOp::kRead, common::kErrorReadFault},
      {EIO, FileOp::kWrite, common::kErrorWriteFault},
      {EIO, FileOp::kClose, common::kErrorWriteFault},
      {ENXIO, FileOp::kOpen, common::kErrorAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::dos_error(c.errno_value, c.op), c.expected) << "errno " << c.errno_value;
  }
}

TEST(FileOutput, FullDiskIsError101) {
  const common::testing::ScratchFolder dir("filetest");
  // Every write to /dev/full fails with ENOSPC, and the link gives that device a name inside the
  // scratch folder.
  std::filesystem::create_symlink("/dev/full", dir.path() / "full");
  common::FolderFiles files({}, {});
  std::unique_ptr<common::Sink> sink = files.create_output(dir.file("full"));
  common::TextWriter out(*sink);
  // The line has to stay buffered until close(): a write here would meet the full disk outside
  // stops_with.
  out.put("line").end_line();
  std::optional<common::Stop> stop;
  // The place is that of the write, not of a close, since close() fails while writing out the
  // waiting line.
  EXPECT_TRUE(stops_with([&] { out.close(); }, common::kErrorDiskFull, common::kPlaceWrite, &stop));
  // The stop names the path the output was asked for, not the device behind the link.
  EXPECT_EQ(stop->file(), dir.file("full"));
}

}  // namespace
