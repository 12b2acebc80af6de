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
    "Reads array declarations and element references from \"arraymap.in\" in the current\n"
    "folder and writes, for every reference, the reference and the address of the element\n"
    "(row-major layout, 16-bit arithmetic) to \"arraymap.out\", one line per reference.\n"
    "\"arraymap.in\": the number of declarations (0 to 10), the number of references, then\n"
    "each declaration (name, base address, element size, dimension count 0 to 10, and the\n"
    "lower and upper bound of every dimension), then each reference (name, one index per\n"
    "dimension). Items are separated by blanks.\n"
    "A file that cannot be read or written, or a count or name beyond its limit, ends the run\n"
    "with one line on standard error and exit status 1.\n"};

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
  // then the one reported.
  std::optional<common::FileSink> output_file;
  try {
    output_file.emplace(arraycalc::kOutputName);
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
