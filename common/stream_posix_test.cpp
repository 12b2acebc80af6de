#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/file.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/scratch_folder.h"

namespace {

using common::testing::stops_with;

// A file sink whose descriptor was closed behind it: its close is the stop, error 6 at the place
// of a close.
TEST(FileSink, AFailingCloseIsTheStop) {
  const common::testing::ScratchFolder dir("streamtest");
  common::File file;
  const common::NamedFile* same = nullptr;
  ASSERT_EQ(common::File::open_output(dir.file("out"), {}, &file, &same), 0);
  const int fd = file.fd();
  common::FileSink sink(std::move(file), "out");
  ASSERT_EQ(::close(fd), 0);
  std::optional<common::Stop> stop;
  EXPECT_TRUE(
      stops_with([&] { sink.close(); }, common::kErrorInvalidHandle, common::kPlaceClose, &stop));
  EXPECT_EQ(stop->file(), "out");
}

}  // namespace
