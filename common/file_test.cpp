#include "common/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "common/folder_files.h"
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
      {"plain", 0, 0},
      {"missing", common::kErrorFileNotFound, 0},
      {"nofolder/missing", common::kErrorPathNotFound, common::kErrorPathNotFound},
      {"plain/below", common::kErrorPathNotFound,
       common::kErrorPathNotFound},  // a file where a folder should be
      {"folder", common::kErrorAccessDenied,
       common::kErrorAccessDenied},  // a folder opened as a file
  };
  for (const Case& c : cases) {
    File file;
    EXPECT_EQ(File::open_read(path(c.name), &file), c.open_read) << c.name;
    File output;
    const common::NamedFile* same = nullptr;
    EXPECT_EQ(File::open_output(path(c.name), {}, &output, &same), c.create) << c.name;
    EXPECT_EQ(same, nullptr) << c.name;
  }
  File relative;
  EXPECT_EQ(File::open_read("surely-not-here.txt", &relative), common::kErrorFileNotFound);
}

TEST_F(FileTest, AnOutputCutReplacesAnExistingFile) {
  File file;
  const common::NamedFile* same = nullptr;
  ASSERT_EQ(File::open_output(path("plain"), {}, &file, &same), 0);
  ASSERT_EQ(file.cut(), 0);
  ASSERT_EQ(file.write("ab", 2), 0);
  ASSERT_EQ(file.close(), 0);
  std::ifstream in(path("plain"));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "ab");
}

TEST_F(FileTest, OpenOutputNeverEmptiesAnInput) {
  std::ofstream(dir_ / "other") << "other text";
  fs::create_hard_link(dir_ / "plain", dir_ / "hard");
  common::testing::make_link(dir_, "plain", "soft");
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
  for (const std::string& name :
       {path("other"), path("new"), std::string(common::testing::kNullDevice)}) {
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

  // The files of a run refuse it as their stop, naming both files.
  common::FolderFiles files({}, {});
  std::unique_ptr<common::Source> plain = files.open_input(path("plain"));
  std::optional<common::Stop> stop;
  EXPECT_TRUE(stops_with([&] { files.create_output(path("soft")); }, common::kErrorAccessDenied,
                         common::kPlaceCreate, &stop));
  EXPECT_EQ(stop->file(), path("soft"));
  EXPECT_EQ(stop->detail(), "is the same file as the input " + path("plain"));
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

TEST_F(FileTest, StreamsStopNamingTheFile) {
  std::optional<common::Stop> stop;
  EXPECT_TRUE(stops_with([&] { common::FileSource source(path("missing")); },
                         common::kErrorFileNotFound, common::kPlaceOpen, &stop));
  EXPECT_EQ(stop->file(), path("missing"));
  common::FolderFiles files({}, {});
  EXPECT_TRUE(stops_with([&] { files.create_output(path("folder")); }, common::kErrorAccessDenied,
                         common::kPlaceCreate));
}

}  // namespace
