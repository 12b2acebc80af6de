/*
 * Hands semigroup::run to common::program_main with the help text, the stop style and the input
 * and output names, and returns what that call gives as the exit status.
 */
#include <string_view>

#include "common/program.h"
#include "semigroup/semigroup.h"

namespace {

// USAGE_COMMAND and USAGE_PAGE must expand to string literals, as they are joined to their
// neighbours at compile time.
constexpr common::ProgramInfo kInfo{
    "semigroup",
    "Usage: " USAGE_COMMAND "\n"
    "Tells for each set of semigrp.in whether its table makes it a semigroup.\n"
    "Files (current folder): semigrp.in (read), semigrp.out (written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 64 an\n"
    "argument.\n"
    "See " USAGE_PAGE ".\n"};

constexpr std::string_view kInputs[] = {semigroup::kInputName};
constexpr std::string_view kOutputs[] = {semigroup::kOutputName};

}  // namespace

int main(int argc, char** argv) {
  return common::program_main(argc, argv, kInfo, common::StopStyle::kRuntime, kInputs, kOutputs,
                              semigroup::run);
}
