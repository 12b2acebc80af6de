// A folder of a test's own, and the files in it read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common::testing {

// A new folder under the system's folder for temporary files, removed with all it holds when the
// object goes away, folders the test made unwritable included.
class ScratchFolder {
 public:
  // `prefix` begins the folder's name, so that one left behind tells which test made it.
  explicit ScratchFolder(std::string_view prefix = "dosbatch");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` in the folder.
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The system's null device, which takes every write.
extern const char* const kNullDevice;

// Makes `name` in `folder` lead to the file `target` there: a symbolic link, or a hard link on
// Windows, whose run-time library makes no symbolic links.
void make_link(const std::filesystem::path& folder, std::string_view target, std::string_view name);

// The bytes of the file at `path`, empty when there is none.
std::string read_file(const std::filesystem::path& path);
// Replaces the file at `path` with `content`; a failure throws std::runtime_error.
void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace common::testing
