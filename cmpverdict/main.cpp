/*
 * Starts the compare verdict with the runtime stop style, under which a failed read exits with its
 * error number.
 */
#include "cmpverdict/cmpverdict.h"
#include "common/program.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "cmpverdict",
    "Usage: " USAGE_COMMAND " < REPORT\n"
    "Tells by its exit status whether a file-compare report found no differences.\n"
    "Files: the report on standard input (read); nothing is written.\n"
    "Exit status: 0 no differences, 1 any other report, NNN after\n"
    "\"Runtime error NNN at SSSS:OOOO.\", 64 an argument.\n"
    "See " USAGE_PAGE ".\n"};

}  // namespace

// Both file lists are empty because run() uses only standard input.
int main(int argc, char** argv) {
  return common::program_main(argc, argv, kInfo, common::StopStyle::kRuntime, {}, {},
                              cmpverdict::run);
}
