/*
 * Hands the address calculator to the shared program entry, together with its help text, file
 * names and stop style.
 */
#include <string_view>

#include "arraycalc/arraycalc.h"
#include "common/program.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "arraycalc",
    "Usage: " USAGE_COMMAND "\n"
    "Writes the address of every array element referenced in arraymap.in.\n"
    "Files (current folder): arraymap.in (read), arraymap.out (written).\n"
    "Exit status: 0 done, 1 an error (one line on standard error), 64 an argument.\n"
    "See " USAGE_PAGE ".\n"};

// These are the constants run() opens and creates, so the lists stay in step with it.
constexpr std::string_view kInputs[] = {arraycalc::kInputName};
constexpr std::string_view kOutputs[] = {arraycalc::kOutputName};

}  // namespace

int main(int argc, char** argv) {
  return common::program_main(argc, argv, kInfo, common::StopStyle::kClear, kInputs, kOutputs,
                              arraycalc::run);
}
