#include "common/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/scratch_folder.h"
#include "common/testing/trickle_source.h"
#include "common/text_writer.h"

namespace {

namespace fs = std::filesystem;
using common::File;
using common::testing::stops_with;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_ / "plain") << "text";
    fs::create_directory(dir_ / "folder");
  }
  std::string path(const std::string& name) const { return scratch_.file(name); }

  common::testing::ScratchFolder scratch_{"filetest"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(FileTest, OpenErrorNumbers) {
  struct Case {
    const char* name;
    int open_read;
    int create;
  } cases[] = {
      {"plain", 0, 0},       {"missing", 2, 0}, {"nofolder/missing", 3, 3},
      {"plain/below", 3, 3},  // a file where a folder should be
      {"folder", 5, 5},       // a folder opened as a file
  };
  for (const Case& c : cases) {
    File file;
    EXPECT_EQ(File::open_read(path(c.name), &file), c.open_read) << c.name;
    File created;
    EXPECT_EQ(File::create(path(c.name), &created), c.create) << c.name;
    File output;
    const common::NamedFile* same = nullptr;
    EXPECT_EQ(File::open_output(path(c.name), {}, &output, &same), c.create) << c.name;
    EXPECT_EQ(same, nullptr) << c.name;
  }
  File relative;
  EXPECT_EQ(File::open_read("surely-not-here.txt", &relative), 2);
}

TEST_F(FileTest, CreateReplacesAnExistingFile) {
  File file;
  ASSERT_EQ(File::create(path("plain"), &file), 0);
  ASSERT_EQ(file.write("ab", 2), 0);
  ASSERT_EQ(file.close(), 0);
  std::ifstream in(path("plain"));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "ab");
}

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

TEST_F(FileTest, OpenOutputNeverEmptiesAnInput) {
  std::ofstream(dir_ / "other") << "other text";
  fs::create_hard_link(dir_ / "plain", dir_ / "hard");
#ifdef _WIN32
  // The run-time library makes no symbolic links on Windows: "soft" is one more hard link there.
  fs::create_hard_link(dir_ / "plain", dir_ / "soft");
#else
  fs::create_symlink("plain", dir_ / "soft");
#endif
  File input;
  ASSERT_EQ(File::open_read(path("plain"), &input), 0);
  // The first input has no identity and matches nothing; the second is "plain".
  const common::NamedFile inputs[] = {{std::nullopt, "unknown"}, {input.identity(), "plain"}};
  ASSERT_TRUE(inputs[1].id);
  EXPECT_EQ(inputs[1].id, common::path_identity(path("soft")));
  EXPECT_EQ(common::path_identity(path("missing")), std::nullopt);

  for (const char* name : {"plain", "soft", "hard"}) {
    File out;
    const common::NamedFile* same = nullptr;
    EXPECT_EQ(File::open_output(path(name), inputs, &out, &same), common::kErrorAccessDenied)
        << name;
    EXPECT_EQ(same, &inputs[1]) << name;
    EXPECT_FALSE(out.is_open()) << name;
    EXPECT_EQ(fs::file_size(dir_ / "plain"), 4u) << name;
  }
  // Any other file is opened (created when missing) and left whole until it is cut; the cut
  // leaves a device as it is.
  for (const std::string& name : {path("other"), path("new"), std::string(kNullDevice)}) {
    File out;
    const common::NamedFile* same = &inputs[0];
    ASSERT_EQ(File::open_output(name, inputs, &out, &same), 0) << name;
    EXPECT_EQ(same, nullptr) << name;
    if (name == path("other")) {
      EXPECT_EQ(fs::file_size(dir_ / "other"), 10u);
    } else if (name == path("new")) {
      EXPECT_EQ(fs::file_size(dir_ / "new"), 0u);
    }
    EXPECT_EQ(out.cut(), 0) << name;
    EXPECT_EQ(out.write("ab", 2), 0) << name;
    EXPECT_EQ(out.close(), 0) << name;
  }
  EXPECT_EQ(fs::file_size(dir_ / "other"), 2u);
  EXPECT_EQ(fs::file_size(dir_ / "new"), 2u);
  // An output opened and closed again without its cut keeps every byte.
  File kept;
  const common::NamedFile* same = nullptr;
  ASSERT_EQ(File::open_output(path("other"), inputs, &kept, &same), 0);
  EXPECT_EQ(kept.close(), 0);
  EXPECT_EQ(fs::file_size(dir_ / "other"), 2u);

  try {
    common::FileSink sink(path("soft"), inputs);
    ADD_FAILURE() << "no stop for an output that is an input";
  } catch (const common::Stop& stop) {
    EXPECT_EQ(stop.code(), common::kErrorAccessDenied);
    EXPECT_EQ(stop.place(), common::kPlaceCreate);
    EXPECT_EQ(stop.file(), path("soft"));
    EXPECT_EQ(stop.detail(), "is the same file as the input plain");
  }
  EXPECT_EQ(fs::file_size(dir_ / "plain"), 4u);
}

TEST_F(FileTest, ReadAndRewind) {
  File file;
  ASSERT_EQ(File::open_read(path("plain"), &file), 0);
  char buf[8];
  std::size_t got = 0;
  ASSERT_EQ(file.read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "text");
  ASSERT_EQ(file.read(buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(file.rewind(), 0);
  ASSERT_EQ(file.read(buf, 2, &got), 0);
  EXPECT_EQ(std::string(buf, got), "te");
}

// Every kind of source goes to the same byte: a file jumps, memory jumps, and a source that can
// only start over reads its way there (the trickling one, a few bytes a read).
TEST_F(FileTest, SeekGoesToAByteOfAnySource) {
  const std::string text = "0123456789";
  std::ofstream(dir_ / "digits") << text;
  common::FileSource file(path("digits"));
  common::testing::MemorySource memory(text);
  common::testing::TrickleSource trickle(text, 3);
  common::Source* sources[] = {&file, &memory, &trickle};
  for (common::Source* source : sources) {
    for (std::uint64_t at : {7, 0, 10, 4}) {
      source->seek(at);
      char buf[16];
      std::size_t got = source->read(buf, 2);
      EXPECT_EQ(std::string(buf, got), text.substr(at, 2)) << "at " << at;
    }
  }
}

// A close that fails is reported: here the descriptor was closed behind the file's back.
TEST_F(FileTest, FailingCloseIsReported) {
  File file;
  ASSERT_EQ(File::open_read(path("plain"), &file), 0);
  File twin(file.fd());
  ASSERT_EQ(twin.close(), 0);
  EXPECT_EQ(file.close(), common::kErrorInvalidHandle);
  EXPECT_FALSE(file.is_open());

  // A source's failing close is its stop, naming the file.
  File input;
  ASSERT_EQ(File::open_read(path("plain"), &input), 0);
  ASSERT_EQ(File(input.fd()).close(), 0);
  common::FileSource source(std::move(input), "plain");
  std::optional<common::Stop> stop;
  ASSERT_TRUE(
      stops_with([&] { source.close(); }, common::kErrorInvalidHandle, common::kPlaceClose, &stop));
  EXPECT_EQ(stop->file(), "plain");
}

#ifndef _WIN32
TEST_F(FileTest, FullDiskIsError101) {
  fs::create_symlink("/dev/full", dir_ / "full");
  common::FileSink sink(path("full"));
  common::TextWriter out(sink);
  out.put("line").end_line();
  std::optional<common::Stop> stop;
  EXPECT_TRUE(stops_with([&] { out.close(); }, common::kErrorDiskFull, common::kPlaceWrite, &stop));
  EXPECT_EQ(stop->file(), path("full"));
}
#endif

TEST_F(FileTest, StreamsStopNamingTheFile) {
  std::optional<common::Stop> stop;
  EXPECT_TRUE(stops_with([&] { common::FileSource source(path("missing")); }, 2, common::kPlaceOpen,
                         &stop));
  EXPECT_EQ(stop->file(), path("missing"));
  EXPECT_TRUE(stops_with([&] { common::FileSink sink(path("folder")); }, 5, common::kPlaceCreate));
}

#ifndef _WIN32
TEST(DosError, Mapping) {
  using common::FileOp;
  struct Case {
    int errno_value;
    FileOp op;
    int expected;
  } cases[] = {
      {ENOTDIR, FileOp::open, 3},  {ENAMETOOLONG, FileOp::create, 3}, {ELOOP, FileOp::open, 3},
      {EMFILE, FileOp::open, 4},   {EACCES, FileOp::open, 5},         {EPERM, FileOp::create, 5},
      {EROFS, FileOp::create, 5},  {EISDIR, FileOp::read, 5},         {EBADF, FileOp::read, 6},
      {ENOMEM, FileOp::read, 8},   {ENOSPC, FileOp::write, 101},      {EDQUOT, FileOp::close, 101},
      {EFBIG, FileOp::write, 101}, {EIO, FileOp::read, 30},           {EIO, FileOp::write, 29},
      {EIO, FileOp::close, 29},    {ENXIO, FileOp::open, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::dos_error(c.errno_value, c.op), c.expected) << "errno " << c.errno_value;
  }
}
#else
TEST(DosError, Mapping) {
  using common::FileOp;
  struct Case {
    int system_error;  // a number of GetLastError()
    FileOp op;
    int expected;
  } cases[] = {
      {2, FileOp::open, 2},       // ERROR_FILE_NOT_FOUND
      {3, FileOp::create, 3},     // ERROR_PATH_NOT_FOUND
      {206, FileOp::open, 3},     // ERROR_FILENAME_EXCED_RANGE
      {4, FileOp::open, 4},       // ERROR_TOO_MANY_OPEN_FILES
      {5, FileOp::create, 5},     // ERROR_ACCESS_DENIED
      {32, FileOp::create, 5},    // ERROR_SHARING_VIOLATION
      {19, FileOp::write, 5},     // ERROR_WRITE_PROTECT
      {6, FileOp::close, 6},      // ERROR_INVALID_HANDLE
      {8, FileOp::read, 8},       // ERROR_NOT_ENOUGH_MEMORY
      {112, FileOp::write, 101},  // ERROR_DISK_FULL
      {39, FileOp::close, 101},   // ERROR_HANDLE_DISK_FULL
      {123, FileOp::open, 123},   // ERROR_INVALID_NAME, kept as the system's own
      {123, FileOp::read, 30},   {1117, FileOp::open, 5},  // ERROR_IO_DEVICE
      {1117, FileOp::read, 30},  {1117, FileOp::write, 29},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::dos_error(c.system_error, c.op), c.expected) << "error " << c.system_error;
  }
}
#endif

}  // namespace
