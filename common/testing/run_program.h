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
  std::map<std::string, std::string> files;       // name -> content, written before the run
  std::map<std::string, std::string> symlinks;    // name -> target
  std::map<std::string, std::string> hard_links;  // name -> a file of `files`
  std::vector<std::string> folders;               // created before the run
  std::vector<std::string> args;                  // command-line arguments
  std::map<std::string, std::string> env;         // added to the program's environment
  bool stdout_closed = false;                     // start with descriptor 1 closed
  std::optional<std::string> stdout_path;         // standard output to this path instead
  std::string stdin_data;                         // standard input, unless one of the two below
  std::optional<std::string> stdin_path;          // open this path (relative to the folder) instead
  bool stdin_closed = false;                      // start with descriptor 0 closed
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

// Runs `program` (named `name`) on `input` with the arguments every program answers alike and
// checks the answers: --help (a usage on standard output, 0), --version (the name and version,
// 0), each in the system's line ends, "/?" (on Windows the usage, elsewhere refused), both to a
// standard output that cannot take them (one line on standard error, 1), the
// argument `stray` alone, after "--", "--help" or "--version", or before "--help" (one line on
// standard error, 64), an argument of control bytes (refused with them escaped), and "--" alone
// (the run as without arguments). None of the runs that end at the arguments may create any of
// `outputs`.
void expect_standard_arguments(const std::string& program, const std::string& name,
                               ProgramInput input, const std::string& stray,
                               const std::vector<std::string>& outputs);

// Runs `program`, a build with the failing allocator (NAME_failing_memory), on `input` with its
// N-th allocation and every later one failing, for N = 1, 2, ... until a run needs fewer
// allocations than N and ends as a run without failures does. Every other run must end with
// exit status `stop_status`, with `stop_out` after the standard output and `stop_err` after the
// standard error that the complete run had begun to write, and with every output file holding
// the first whole lines of what the complete run wrote to it, never fewer than the run before
// it, whose failure came earlier. Gives the number of runs that stopped, and those runs in
// `*stopped` when given.
int expect_out_of_memory_stops(const std::string& program, ProgramInput input, int stop_status,
                               const std::string& stop_out, const std::string& stop_err,
                               std::vector<ProgramRun>* stopped = nullptr);

}  // namespace common::testing
