// End-to-end test helper: runs a built program in a fresh temporary folder that holds the given
// files, feeds it the given standard input, and gives back its exit status, standard output,
// standard error and the regular files it left in the folder.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace common::testing {

struct ProgramInput {
  std::map<std::string, std::string> files;     // name -> content, written before the run
  std::map<std::string, std::string> symlinks;  // name -> target
  std::vector<std::string> folders;             // created before the run
  std::vector<std::string> args;                // command-line arguments
  std::string stdin_data;                       // standard input, unless one of the two below
  std::optional<std::string> stdin_path;        // open this path (relative to the folder) instead
  bool stdin_closed = false;                    // start with descriptor 0 closed
  // Called with the folder's path after the files are written, for any other set-up.
  std::function<void(const std::string& dir)> prepare;
};

struct ProgramRun {
  int exit_status = -1;  // 128 + N when killed by signal N
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // regular files in the folder after the run
};

ProgramRun run_program(const std::string& program, const ProgramInput& input = {});

// The bytes of `text` with every "\n" turned into "\r\n", for writing expected output readably.
std::string crlf(const std::string& text);

// Runs `program` (named `name`) on `input` three times, with --help, --version and the argument
// `stray`, and checks the answers every program gives: a usage on standard output and 0, the
// name and version and 0, one line on standard error and 2. None of the runs may create any of
// `outputs`.
void expect_standard_arguments(const std::string& program, const std::string& name,
                               ProgramInput input, const std::string& stray,
                               const std::vector<std::string>& outputs);

}  // namespace common::testing
