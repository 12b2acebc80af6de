// The command line of every program: the programs take no arguments, but answer --help and
// --version, and refuse anything else.
#pragma once

#include <optional>
#include <string_view>

namespace common {

struct ProgramInfo {
  std::string_view name;   // "cmpverdict"
  std::string_view usage;  // what the program does and the files it reads and writes
};

// The exit status of a usage error, which no stop uses.
inline constexpr int kExitUsage = 64;

// Gives the exit status when the arguments end the run (--help, --version: 0 after printing to
// standard output, 1 with "PROGRAM: write error: REASON" on standard error when standard output
// cannot take it; anything else: kExitUsage after one line on standard error), or nothing when the
// program should run: no arguments, or "--" alone. After "--", "--help" or "--version" any word
// is the argument refused.
std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info);

}  // namespace common
