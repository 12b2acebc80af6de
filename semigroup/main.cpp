// semigroup: reads sets of letters with the tables of their operations from "semigrp.in" and
// writes each set, its table and the verdict on it to "semigrp.out".
#include <string>

#include "common/args.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "semigroup/semigroup.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "semigroup",
    "Usage: semigroup\n"
    "Tells for each set of semigrp.in whether its table makes it a semigroup.\n"
    "Files (current folder): semigrp.in (read), semigrp.out (written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 2 also for\n"
    "an argument.\n"
    "See semigroup(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    common::FileSource input{std::string(semigroup::kInputName)};
    // An output that is the input is refused, not emptied.
    const common::NamedFile inputs[] = {input.identity()};
    common::FileSink output{std::string(semigroup::kOutputName), inputs};
    // Declared after the sink, so that on a stop it writes out its buffer before the file closes.
    common::TextWriter writer(output);
    semigroup::check_sets(input, writer);
    input.close();
    writer.close();
    return 0;
  } catch (...) {
    return common::report_runtime_stop();
  }
}
