#include "tabexport/folder_files.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/stop.h"
#include "tabexport/tabexport.h"

namespace tabexport {

namespace {

// The entry of `files` with the name `name`, or the end.
std::vector<common::NamedFile>::iterator find_named(std::vector<common::NamedFile>& files,
                                                    std::string_view name) {
  return std::find_if(files.begin(), files.end(),
                      [&](const common::NamedFile& file) { return file.name == name; });
}

}  // namespace

std::unique_ptr<common::Source> FolderFiles::open_input(std::string_view name) {
  auto input = std::make_unique<common::FileSource>(std::string(name));
  common::NamedFile opened = input->identity();
  for (const common::NamedFile& output : created_) {
    if (opened.id && opened.id == output.id) {
      throw common::Stop(common::kErrorAccessDenied, common::kPlaceOpen, opened.name,
                         "is the same file as the output " + output.name);
    }
  }
  auto earlier = find_named(opened_, name);
  if (earlier != opened_.end()) {
    *earlier = std::move(opened);
  } else {
    opened_.push_back(std::move(opened));
  }
  return input;
}

std::unique_ptr<common::Sink> FolderFiles::create_output(std::string_view name) {
  // Each input as it stands: as it was opened, or, when it is read only later, the file its
  // name leads to now.
  std::vector<common::NamedFile> inputs;
  for (std::string_view input : {kTablesFile, kDescribeFile, kDispatchInFile}) {
    auto opened = find_named(opened_, input);
    inputs.push_back(
        opened != opened_.end()
            ? *opened
            : common::NamedFile{common::path_identity(std::string(input)), std::string(input)});
  }
  auto output = std::make_unique<common::FileSink>(std::string(name), inputs);
  created_.push_back(output->identity());
  return output;
}

}  // namespace tabexport
