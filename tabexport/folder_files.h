// The files of the current folder, as tabexport opens and creates them.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "common/file.h"
#include "common/stream.h"

namespace tabexport {

// The files of the current folder. An output is never one of the inputs: creating it would
// empty the input, and reading it would read what the run writes. So an output that is the same
// file as an input, an open one or one still to be read, is refused before it is emptied, and an
// input that turns out to be an output when it is opened is refused too.
class FolderFiles : public common::Files {
 public:
  std::unique_ptr<common::Source> open_input(std::string_view name) override;
  std::unique_ptr<common::Sink> create_output(std::string_view name) override;

 private:
  std::vector<common::NamedFile> opened_;   // the latest opening of each input
  std::vector<common::NamedFile> created_;  // the outputs
};

}  // namespace tabexport
