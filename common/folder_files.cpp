/*
 * Opens and creates files by name and refuses an output that shares its file with an input or
 * another output, judged by file identity rather than by name. Successful openings are recorded in
 * opened_ or created_, one entry for each name, and later openings are compared with those
 * records. The first create_output() opens all the outputs and parks the others in waiting_; later
 * calls collect theirs from there, and cutting comes last.
 */
#include "common/folder_files.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "common/stop.h"

namespace common {

namespace {

constexpr std::string_view kStandardInputName = "standard input";

// The file named `name` in `files`, or the end.
auto find_named(std::vector<NamedFile>& files, std::string_view name) {
  return std::find_if(files.begin(), files.end(),
                      [name](const NamedFile& file) { return file.name == name; });
}
auto find_named(const std::vector<NamedFile>& files, std::string_view name) {
  return std::find_if(files.begin(), files.end(),
                      [name](const NamedFile& file) { return file.name == name; });
}

}  // namespace

std::unique_ptr<Source> FolderFiles::open_input(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    throw Stop(kErrorFileNotFound, kPlaceOpen, std::string(name));
  }
  auto input = std::make_unique<FileSource>(std::string(name));
  NamedFile file = input->identity();
  for (const NamedFile& output : created_) {
    // Two empty identities compare equal, so an input without one, such as a device, must be let
    // through before the comparison.
    if (file.id && file.id == output.id) {
      throw Stop(kErrorAccessDenied, kPlaceOpen, file.name,
                 "is the same file as the output " + output.name);
    }
  }
  opened(std::move(file));
  return input;
}

std::unique_ptr<Sink> FolderFiles::create_output(std::string_view name) {
  File file;
  auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                              [name](const WaitingOutput& output) { return output.name == name; });
  if (waiting != waiting_.end()) {
    file = std::move(waiting->file);
    waiting_.erase(waiting);
  } else {
    // An output asked for again is no longer waiting, so it is opened and cut anew; the others are
    // in created_ by then and are not opened twice.
    file = open_output(name);
    for (std::string_view output : output_names_) {
      if (output != name && find_named(created_, output) == created_.end()) {
        waiting_.push_back({output, open_output(output)});
      }
    }
  }
  if (int err = file.cut()) throw Stop(err, kPlaceCreate, std::string(name));
  return keeping_failure(std::make_unique<FileSink>(std::move(file), std::string(name)));
}

File FolderFiles::open_output(std::string_view name) {
  // Inputs come first, so the position of a match tells its kind: with two inputs, an entry at
  // index 2 or later is an output.
  std::vector<NamedFile> others = inputs_now();
  const std::size_t input_count = others.size();
  for (std::string_view output : output_names_) {
    if (output == name) continue;
    auto created = find_named(created_, output);
    others.push_back(created != created_.end()
                         ? *created
                         : NamedFile{path_identity(std::string(output)), std::string(output)});
  }
  File file;
  const NamedFile* same = nullptr;
  if (int err = File::open_output(std::string(name), others, &file, &same)) {
    std::string detail;
    if (same) {
      detail = std::string("is the same file as the ") +
               (same < others.data() + input_count ? "input " : "output ") + same->name;
    }
    throw Stop(err, kPlaceCreate, std::string(name), std::move(detail));
  }
  // Taken from the open file, so a file that did not exist before has an identity now, and a
  // second output name leading to it is refused through created_.
  NamedFile opened{file.identity(), std::string(name)};
  auto earlier = find_named(created_, name);
  if (earlier != created_.end()) {
    *earlier = std::move(opened);
  } else {
    created_.push_back(std::move(opened));
  }
  return file;
}

std::unique_ptr<Source> FolderFiles::standard_input() {
  add_standard_input();
  return std::make_unique<FileSource>(File(kStandardInput), std::string(kStandardInputName));
}

void FolderFiles::add_standard_input() {
  opened({descriptor_identity(kStandardInput), std::string(kStandardInputName)});
}

std::vector<NamedFile> FolderFiles::inputs_now() const {
  std::vector<NamedFile> inputs = opened_;
  for (std::string_view input : input_names_) {
    // An input already opened keeps the identity recorded then, even if its name leads to another
    // file by now.
    if (find_named(opened_, input) == opened_.end()) {
      inputs.push_back({path_identity(std::string(input)), std::string(input)});
    }
  }
  return inputs;
}

void FolderFiles::opened(NamedFile input) {
  auto earlier = find_named(opened_, input.name);
  if (earlier != opened_.end()) {
    *earlier = std::move(input);
  } else {
    opened_.push_back(std::move(input));
  }
}

}  // namespace common
