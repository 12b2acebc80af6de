// arraycalc: reads array declarations and element references from "arraymap.in" and writes the
// address of every referenced element, one line per reference, to "arraymap.out".
#include <optional>

#include "arraycalc/arraycalc.h"
#include "common/args.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "arraycalc",
    "Usage: arraycalc\n"
    "Writes the address of every array element referenced in arraymap.in.\n"
    "Files (current folder): arraymap.in (read), arraymap.out (written).\n"
    "Exit status: 0 done, 1 an error (one line on standard error), 2 an argument.\n"
    "See arraycalc(1).\n"};

// Opens the input, creates the answer file, answers every reference, closes both.
int run() {
  std::optional<common::FileSource> input;
  std::optional<common::Stop> input_failure;
  try {
    input.emplace(arraycalc::kInputName);
  } catch (const common::Stop& stop) {
    input_failure = stop;
  }
  // The answer file is created even when the input cannot be opened; the input's failure is
  // then the one reported. An answer file that is the open input is refused, not emptied.
  const common::NamedFile open_inputs[] = {input ? input->identity() : common::NamedFile{}};
  std::optional<common::FileSink> output_file;
  try {
    output_file.emplace(arraycalc::kOutputName, open_inputs);
  } catch (const common::Stop&) {
    if (!input_failure) throw;
  }
  if (input_failure) throw *input_failure;

  common::TextWriter output(*output_file);
  static arraycalc::ArrayTables tables;
  arraycalc::calculate(*input, output, tables);
  input->close();
  output.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_clear_stop(kInfo.name);
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    return run();
  } catch (...) {
    return common::report_clear_stop(kInfo.name);
  }
}
