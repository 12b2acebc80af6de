// The files of the current folder, as every program finds them by name.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file.h"
#include "common/stream.h"

namespace common {

// An output is never an input nor another output, as emptying it would empty the other file: one
// that is (an input open or still to be read, another output) is refused before anything is
// emptied, kErrorAccessDenied at kPlaceCreate with the other file in the detail; an input found to
// be an output when opened is refused at kPlaceOpen. So that a run that cannot go on leaves every
// old output as it was, the first output asked for opens them all, and each is emptied only when
// it is asked for.
class FolderFiles : public Files {
 public:
  // `inputs` and `outputs` are the fixed names of the files the program reads and writes, so
  // that a file is known before it is opened or created; the names must outlive the object. An
  // input opened by another name (one typed at the console, say) is known from its opening.
  // Nothing is allocated here, before main's report of a stop is ready.
  FolderFiles(std::span<const std::string_view> inputs,
              std::span<const std::string_view> outputs) noexcept
      : input_names_(inputs), output_names_(outputs) {}

  // An empty name, or one that holds a NUL character, names no file: kErrorFileNotFound.
  std::unique_ptr<Source> open_input(std::string_view name) override;
  std::unique_ptr<Sink> create_output(std::string_view name) override;

  // No output may be the file standard input reads; it is named "standard input" in messages.
  std::unique_ptr<Source> standard_input() override;
  void add_standard_input() override;

 private:
  // Each input as it stands: as it was opened, or the file its name leads to now.
  std::vector<NamedFile> inputs_now() const;
  void opened(NamedFile input);
  // Opens the output `name` without emptying it, refusing it when it is an input or another
  // output, and records it among the outputs.
  File open_output(std::string_view name);

  // An output opened but not yet asked for.
  struct WaitingOutput {
    std::string_view name;
    File file;
  };

  std::span<const std::string_view> input_names_;
  std::span<const std::string_view> output_names_;
  std::vector<NamedFile> opened_;       // the latest opening of each input
  std::vector<NamedFile> created_;      // the outputs opened, asked for or not
  std::vector<WaitingOutput> waiting_;  // those not yet asked for
};

}  // namespace common
