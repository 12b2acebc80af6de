/*
 * Makes a randomly named folder for a test, and reads and writes whole files as bytes. The
 * destructor restores the owner's rights from the top down, then removes the tree. Errors of the
 * removal are dropped, while the constructor's throw.
 */
#include "common/testing/scratch_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace common::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::random_device random;
  // create_directory() gives false for a folder that exists already, so a taken name draws another
  // number.
  do {
    path_ = fs::temp_directory_path() / (std::string(prefix) + "." + std::to_string(random()));
  } while (!fs::create_directory(path_));
}

namespace {

// A folder the test took the rights of is given them back before its files can be removed.
void make_removable(const fs::path& folder) {
  std::error_code ignored;
  // The rights come before the listing, which needs them itself.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    // is_directory() follows links, so without the second test a link could lead the change of
    // rights outside the folder.
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) make_removable(entry.path());
  }
}

}  // namespace

ScratchFolder::~ScratchFolder() {
  make_removable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

#ifdef _WIN32
const char* const kNullDevice = "NUL";
#else
const char* const kNullDevice = "/dev/null";
#endif

void make_link(const fs::path& folder, std::string_view target, std::string_view name) {
#ifdef _WIN32
  fs::create_hard_link(folder / target, folder / name);
#else
  fs::create_symlink(target, folder / name);
#endif
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace common::testing
