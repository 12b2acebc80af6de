// semigroup: reads sets of letters with the tables of their operations from "semigrp.in" and
// writes each set, its table and the verdict on it to "semigrp.out".
#include <string>

#include "common/args.h"
#include "common/line_reader.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "semigroup/semigroup.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "semigroup",
    "Usage: semigroup\n"
    "Reads sets from \"semigrp.in\" in the current folder: for each set a count line, a line of\n"
    "that many elements (letters 'a' to 'z', at most 26) and one table line per element giving\n"
    "the products of the operation '#'. Writes to \"semigrp.out\", for each set, the set, its\n"
    "table and whether the operation makes it a semigroup and whether it is commutative,\n"
    "naming the first counterexample.\n"
    "A failure ends the program with \"Runtime error NNN at SSSS:OOOO.\" on standard output and\n"
    "exit status NNN: 2 when \"semigrp.in\" is missing, 106 for a count that is no integer, 201\n"
    "for a count above 26 or an element that is no letter 'a' to 'z', 101 when the disk is "
    "full.\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    common::FileSource input{std::string(semigroup::kInputName)};
    common::FileSink output{std::string(semigroup::kOutputName)};
    common::LineReader reader(input);
    // Declared after the sink, so that on a stop it writes out its buffer before the file closes.
    common::TextWriter writer(output);
    semigroup::check_sets(reader, writer);
    input.close();
    writer.close();
    return 0;
  } catch (...) {
    return common::report_runtime_stop();
  }
}
