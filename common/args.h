// The command line of every program: the programs take no arguments, but answer --help and
// --version (and on DOS and Windows "/?", as --help), and refuse anything else.
#pragma once

#include <optional>
#include <string_view>

namespace common {

struct ProgramInfo {
  std::string_view name;   // "cmpverdict"
  std::string_view usage;  // what the program does and the files it reads and writes, its
                           // lines ended "\n" (written CR LF where the system's text is)
};

// The exit status of a usage error, which no stop uses.
inline constexpr int kExitUsage = 64;

// Gives the exit status when the arguments end the run (--help, --version, or anything refused),
// or nothing when the program should run: no arguments, or "--" alone.
std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info);

}  // namespace common
