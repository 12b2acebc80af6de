// semigroup: reads sets of letters with the tables of their operations from "semigrp.in" and
// writes each set, its table and the verdict on it to "semigrp.out".
#include <memory>
#include <string_view>

#include "common/args.h"
#include "common/folder_files.h"
#include "common/line_reader.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/text_writer.h"
#include "semigroup/semigroup.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "semigroup",
    "Usage: semigroup\n"
    "Tells for each set of semigrp.in whether its table makes it a semigroup.\n"
    "Files (current folder): semigrp.in (read), semigrp.out (written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 64 an\n"
    "argument.\n"
    "See semigroup(1).\n"};

constexpr std::string_view kInputs[] = {semigroup::kInputName};
constexpr std::string_view kOutputs[] = {semigroup::kOutputName};

// Opens the input, creates the output, checks every set, closes both.
int run(common::Files& files) {
  std::unique_ptr<common::Source> input = files.open_input(semigroup::kInputName);
  std::unique_ptr<common::Sink> output = files.create_output(semigroup::kOutputName);
  common::LineReader reader(*input);
  // Declared after the sink, so that on a stop it writes out its buffer before the file closes.
  common::TextWriter writer(*output);
  semigroup::check_sets(reader, writer);
  input->close();
  writer.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  common::FolderFiles files(kInputs, kOutputs);
  try {
    return run(files);
  } catch (...) {
    return common::report_runtime_stop(files.output_failure());
  }
}
