/*
 * Hands the usage text, stop style, output name and puzzlegen::run to common::program_main, whose
 * result becomes the exit status.
 */
#include <string_view>

#include "common/program.h"
#include "puzzlegen/puzzlegen.h"

namespace {

// USAGE_COMMAND and USAGE_PAGE must expand to string literals, or the concatenation fails to
// compile.
constexpr common::ProgramInfo kInfo{
    "puzzlegen",
    "Usage: " USAGE_COMMAND "\n"
    "Asks for a text picture and a size N, and writes an N x N jigsaw puzzle of it.\n"
    "Files (current folder): the picture named at the prompt (read), puzzle.in\n"
    "(written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 255 Ctrl-C,\n"
    "64 an argument.\n"
    "See " USAGE_PAGE ".\n"};

// The picture is named at the console.
constexpr std::string_view kOutputs[] = {puzzlegen::kPuzzleFileName};

}  // namespace

int main(int argc, char** argv) {
  // The empty list names no input, since the picture's name is typed during the run.
  return common::program_main(argc, argv, kInfo, common::StopStyle::kRuntime, {}, kOutputs,
                              puzzlegen::run);
}
