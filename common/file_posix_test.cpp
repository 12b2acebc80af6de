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

TEST(DosError, Mapping) {
  using common::FileOp;
  struct Case {
    int errno_value;
    FileOp op;
    int expected;
  } cases[] = {
      {ENOTDIR, FileOp::open, common::kErrorPathNotFound},
      {ENAMETOOLONG, FileOp::create, common::kErrorPathNotFound},
      {ELOOP, FileOp::open, common::kErrorPathNotFound},
      {EMFILE, FileOp::open, common::kErrorTooManyOpenFiles},
      {EACCES, FileOp::open, common::kErrorAccessDenied},
      {EPERM, FileOp::create, common::kErrorAccessDenied},
      {EROFS, FileOp::create, common::kErrorAccessDenied},
      {EISDIR, FileOp::read, common::kErrorAccessDenied},
      {EBADF, FileOp::read, common::kErrorInvalidHandle},
      {ENOMEM, FileOp::read, common::kErrorNotEnoughMemory},
      {ENOSPC, FileOp::write, common::kErrorDiskFull},
      {EDQUOT, FileOp::close, common::kErrorDiskFull},
      {EFBIG, FileOp::write, common::kErrorDiskFull},
      {EIO, FileOp::read, common::kErrorReadFault},
      {EIO, FileOp::write, common::kErrorWriteFault},
      {EIO, FileOp::close, common::kErrorWriteFault},
      {ENXIO, FileOp::open, common::kErrorAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::dos_error(c.errno_value, c.op), c.expected) << "errno " << c.errno_value;
  }
}

TEST(FileOutput, FullDiskIsError101) {
  const common::testing::ScratchFolder dir("filetest");
  std::filesystem::create_symlink("/dev/full", dir.path() / "full");
  common::FolderFiles files({}, {});
  std::unique_ptr<common::Sink> sink = files.create_output(dir.file("full"));
  common::TextWriter out(*sink);
  out.put("line").end_line();
  std::optional<common::Stop> stop;
  EXPECT_TRUE(stops_with([&] { out.close(); }, common::kErrorDiskFull, common::kPlaceWrite, &stop));
  EXPECT_EQ(stop->file(), dir.file("full"));
}

}  // namespace
