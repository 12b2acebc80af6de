#include "common/testing/run_program.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "common/args.h"
#include "common/testing/failing_allocator.h"
#include "common/testing/scratch_folder.h"

namespace common::testing {

namespace fs = std::filesystem;

namespace {

// The environment of the tests with the variables of `env` set.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& env) {
  std::vector<std::string> entries;
  // An inherited entry is left out when `env` sets the same name; with both in the list, the value
  // seen would depend on how the program looks it up.
  auto keep = [&](std::string_view entry) {
    // Windows lists per-drive folders as "=C:=C:\..."; the name never starts at the first "=".
    if (!env.count(std::string(entry.substr(0, entry.find('=', 1))))) entries.emplace_back(entry);
  };
#ifdef _WIN32
  char* block = GetEnvironmentStringsA();
  // The block is a row of strings that each end in NUL, closed by an empty one.
  for (const char* var = block; *var != '\0'; var += std::strlen(var) + 1)
    keep(var);
  FreeEnvironmentStringsA(block);
#else
  for (char** var = environ; *var != nullptr; ++var)
    keep(*var);
#endif
  for (const auto& [name, value] : env)
    entries.push_back(name + "=" + value);
  return entries;
}

#ifdef _WIN32

// An argument as the run-time library's parser of the command line takes it back.
std::string quote_argument(const std::string& arg) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character is known, because they count as escapes
    // only before a quotation mark. Two of them before a quotation mark become five, two before a
    // letter stay two.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Backslashes at the end come to stand before the closing quotation mark and are doubled so that
  // they do not escape it.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// A handle the program inherits, on `path` opened for reading or writing.
HANDLE inherited_handle(const fs::path& path, bool write) {
  // TRUE makes the handle inheritable; without it the child could not use the handle it is given.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE h = CreateFileA(path.string().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return h;
}

// Runs `program` in `dir` with its standard handles on the given files (none for a closed one)
// and gives its exit status.
int start_and_wait(const std::string& program, const ProgramInput& input, const fs::path& dir,
                   const fs::path& in_path, const fs::path& out_path, const fs::path& err_path) {
  std::string command_line = quote_argument(program);
  for (const std::string& arg : input.args)
    command_line += " " + quote_argument(arg);
  std::string block;
  for (const std::string& entry : environment_with(input.env))
    block.append(entry).push_back('\0');
  // The empty string that ends the environment block.
  block.push_back('\0');

  // A relative stdin_path is taken from the work folder; joined with an absolute one, `dir` drops
  // out.
  HANDLE in = inherited_handle(input.stdin_path ? dir / *input.stdin_path : in_path, false);
  HANDLE out = inherited_handle(out_path, true);
  HANDLE err = inherited_handle(err_path, true);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.stdin_closed ? nullptr : in;
  startup.hStdOutput = input.stdout_closed ? nullptr : out;
  startup.hStdError = err;
  PROCESS_INFORMATION process;
  const std::string folder = dir.string();
  BOOL started = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                block.data(), folder.c_str(), &startup, &process);
  // The child has copies of its own. Closing these before `started` is looked at frees them after
  // a failed start too.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + program);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

#else

// Runs `program` in `dir` with its standard input, output and error on the given files and gives
// its exit status, 128 + N when a signal N ended it.
int start_and_wait(const std::string& program, const ProgramInput& input, const fs::path& dir,
                   const fs::path& in_path, const fs::path& out_path, const fs::path& err_path) {
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), input.args.begin(), input.args.end());
  // These pointers lead into argv_text, which must not change from here on.
  std::vector<char*> argv;
  for (auto& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Built before the fork, because it allocates memory, which the child may not do.
  std::vector<std::string> env_text = environment_with(input.env);
  std::vector<char*> envp;
  for (auto& entry : env_text)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child can answer only by its exit status: 126 when the folder or a stream cannot be set
  // up, 127 when the program cannot be executed. _exit() skips the exit handlers and stream
  // buffers copied from the test process.
  if (pid == 0) {
    // In the child only async-signal-safe calls until exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // The folder has been changed already, so a relative path opened from here on is looked up in
    // the work folder.
    int in_fd = input.stdin_path ? ::open(input.stdin_path->c_str(), O_RDONLY)
                                 : ::open(in_path.c_str(), O_RDONLY);
    int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    ::close(in_fd);
    ::close(out_fd);
    ::close(err_fd);
    // Closing comes after the dup2 calls, which would open the descriptor again.
    if (input.stdin_closed) ::close(0);
    if (input.stdout_closed) ::close(1);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Only an interrupted wait is tried again: any other failure would come back every time.
    if (errno != EINTR) {
      throw std::runtime_error("cannot wait for " + program + ": " + std::strerror(errno));
    }
  }
  // A program ended by signal 6 gives 134, the same as one that exits with 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

}  // namespace

// The results are read into memory, so a ProgramRun does not depend on the scratch folder of its
// run.
ProgramRun run_program(const std::string& program, const ProgramInput& input) {
  const ScratchFolder folder_of_run("progtest");
  const fs::path& scratch = folder_of_run.path();
  fs::path dir = scratch / "work";
  fs::create_directory(dir);
  // The order of these steps matters: folders come before the files in them, files before the hard
  // links to them, and prepare() finds everything in place.
  for (const auto& folder : input.folders)
    fs::create_directories(dir / folder);
  for (const auto& [name, content] : input.files)
    write_file(dir / name, content);
  // The target is stored as given: a relative one counts from the folder of the link, and it need
  // not exist.
  for (const auto& [name, target] : input.symlinks)
    fs::create_symlink(target, dir / name);
  for (const auto& [name, target] : input.hard_links)
    fs::create_hard_link(dir / target, dir / name);
  if (input.prepare) input.prepare(dir.string());

  fs::path in_path = scratch / "stdin";
  fs::path out_path = scratch / "stdout";
  fs::path err_path = scratch / "stderr";
  write_file(in_path, input.stdin_data);

  // run.out is read from out_path in either case, so what goes to another stdout_path is not in
  // it.
  std::string stdout_target = input.stdout_path ? *input.stdout_path : out_path.string();
  const int status = start_and_wait(program, input, dir, in_path, stdout_target, err_path);

  ProgramRun run;
  run.exit_status = status;
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  for (const auto& entry : fs::directory_iterator(dir)) {
    // is_regular_file() follows links, so the second test is needed to leave out a link to a file.
    // Subfolders are not entered, and files inside them are not reported.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      run.files[entry.path().filename().string()] = read_file(entry.path());
    }
  }
  return run;
}

std::string crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What a program answers on this system: Windows ends the lines CR LF, takes "/?" for --help,
// and the usage sends the reader to the page's HTML in the zip.
#ifdef _WIN32
constexpr bool kWindowsAnswers = true;
#else
constexpr bool kWindowsAnswers = false;
#endif

void expect_standard_arguments(const std::string& program, const std::string& name,
                               ProgramInput input, const std::string& stray,
                               const std::vector<std::string>& outputs) {
  auto written = [](const std::string& text) { return kWindowsAnswers ? crlf(text) : text; };
  const std::string usage = "Usage: " + name;
  const std::string version = written(name + " " + SUITE_VERSION + "\n");
  const std::string see =
      written("See " + (kWindowsAnswers ? "doc\\" + name + ".1.html" : name + "(1)") + ".\n");
  const std::string refused = name + ": unexpected argument '" + stray + "'";
  const std::string slash_refused = name + ": unexpected argument '/?'";
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::string out_begins;  // standard output begins with this (is this for --version; empty:
                             // standard output is empty)
    std::string err;         // standard error holds this; empty: standard error is empty
    bool stdout_full = false;
    bool stdout_closed = false;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{stray}, kExitUsage, "", refused},
      {{stray, "--help"}, kExitUsage, "", refused},
      {{"--help", stray}, kExitUsage, "", refused},
      {{"--version", stray}, kExitUsage, "", refused},
      {{"--", stray}, kExitUsage, "", refused},
      // Windows' way of asking for help; elsewhere an argument like any other.
      kWindowsAnswers ? Case{{"/?"}, 0, usage, ""} : Case{{"/?"}, kExitUsage, "", slash_refused},
      kWindowsAnswers ? Case{{"/?", stray}, kExitUsage, "", refused}
                      : Case{{"/?", stray}, kExitUsage, "", slash_refused},
      // Control bytes of an argument reach the terminal escaped.
      {{"\x1b[2J\x7f"}, kExitUsage, "", name + ": unexpected argument '\\x1B[2J\\x7F'"},
      {{"--help"}, 1, "", name + ": write error: No space left on device\n", true},
      {{"--version"}, 1, "", name + ": write error: Bad file descriptor\n", false, true},
  };
  std::string help;
  for (const Case& c : cases) {
    std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") +
                       (c.stdout_full     ? " >/dev/full"
                        : c.stdout_closed ? " >&-"
                                          : "");
    input.args = c.args;
    input.stdout_path = c.stdout_full ? std::optional<std::string>("/dev/full") : std::nullopt;
    input.stdout_closed = c.stdout_closed;
    ProgramRun run = run_program(program, input);
    EXPECT_EQ(run.exit_status, c.exit_status) << what;
    if ((c.args == std::vector<std::string>{"--version"} && c.exit_status == 0) ||
        c.out_begins.empty()) {
      EXPECT_EQ(run.out, c.out_begins) << what;
    } else {
      EXPECT_EQ(run.out.rfind(c.out_begins, 0), 0u) << what << ": " << run.out;
    }
    if (c.out_begins == usage) {
      // The usage ends by pointing to the manual page, in lines of at most 80 columns, each
      // ended as the system ends a line of text.
      EXPECT_TRUE(run.out.ends_with(see)) << run.out;
      std::string lines = run.out;
      std::erase(lines, '\r');
      EXPECT_EQ(run.out, written(lines)) << what << ": line ends";
      for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos;
           start = end + 1) {
        EXPECT_LE(end - start, 80u) << "--help line too long: " << lines.substr(start, end - start);
      }
      // Every way of asking gives the same usage.
      if (help.empty()) help = run.out;
      EXPECT_EQ(run.out, help) << what;
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "") << what;
    } else if (c.err.back() == '\n') {
      EXPECT_EQ(run.err, c.err) << what;
    } else {
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << what << ": " << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": one line";
    }
    for (const std::string& output : outputs) {
      EXPECT_EQ(run.files.count(output), 0u) << output << " created with " << what;
    }
  }

  // "--" alone, the end of the options with nothing after it, runs the program as without it.
  input.args = {};
  input.stdout_path.reset();
  input.stdout_closed = false;
  ProgramRun plain = run_program(program, input);
  input.args = {"--"};
  ProgramRun ended = run_program(program, input);
  EXPECT_EQ(ended.exit_status, plain.exit_status);
  EXPECT_EQ(ended.out, plain.out);
  EXPECT_EQ(ended.err, plain.err);
  EXPECT_EQ(ended.files, plain.files);
}

// Lets the first allocation fail, then the second and so on, until a run matches the complete one,
// and gives the number of runs that stopped. If failures at allocations 1 to 40 stop the program
// and run 41 matches, the result is 40.
int expect_out_of_memory_stops(const std::string& program, ProgramInput input, int stop_status,
                               const std::string& stop_out, const std::string& stop_err,
                               std::vector<ProgramRun>* stopped) {
  constexpr int kMostRuns = 2000;
  // Zero lets every allocation succeed and also overrides a value inherited from the tests'
  // environment, which would spoil the run that the others are measured against.
  input.env[kFailAllocationVariable] = "0";
  const ProgramRun complete = run_program(program, input);
  // `text` is the beginning of `whole`, then `tail`.
  auto begins_then = [](const std::string& text, const std::string& whole,
                        const std::string& tail) {
    // With the lines "ab" and "cd" as `whole` and "E" as `tail`, the line "ab" followed by "E"
    // passes, but "cd" followed by "E" does not. The cut may fall anywhere in `whole`, even at its
    // start.
    return text.size() >= tail.size() && text.ends_with(tail) &&
           whole.starts_with(text.substr(0, text.size() - tail.size()));
  };
  std::map<std::string, std::string> before;  // the files of the run before
  for (int n = 1; n <= kMostRuns; ++n) {
    input.env[kFailAllocationVariable] = std::to_string(n);
    ProgramRun run = run_program(program, input);
    // All four parts must match: a run with the right status that lacks some output is not
    // complete and has to pass the checks for a stop.
    if (run.exit_status == complete.exit_status && run.out == complete.out &&
        run.err == complete.err && run.files == complete.files) {
      return n - 1;
    }
    const std::string what = "allocation " + std::to_string(n) + " failing";
    EXPECT_EQ(run.exit_status, stop_status) << what << "; out: " << run.out << "; err: " << run.err;
    EXPECT_TRUE(begins_then(run.out, complete.out, stop_out)) << what << ": " << run.out;
    EXPECT_TRUE(begins_then(run.err, complete.err, stop_err)) << what << ": " << run.err;
    // Only files present after this run are looked at, so an output not yet created is accepted,
    // while one that the complete run does not leave is a failure.
    for (const auto& [name, text] : run.files) {
      auto whole = complete.files.find(name);
      if (whole == complete.files.end()) {
        ADD_FAILURE() << what << ": " << name << " left behind";
        continue;
      }
      EXPECT_TRUE(whole->second.starts_with(text)) << what << ": " << name << " holds " << text;
      EXPECT_TRUE(text.empty() || text.ends_with("\r\n") || text == whole->second)
          << what << ": " << name << " ends inside a line: " << text;
      // A later failure must leave at least as much in a file as the one before. For a file that
      // is new in this run, before[name] makes an empty entry, and any size passes.
      EXPECT_GE(text.size(), before[name].size()) << what << ": " << name << " lost lines";
    }
    before = run.files;
    // When the vector starts empty, element n - 1 is the run in which allocation n failed.
    if (stopped) stopped->push_back(run);
    // Stops at the first bad run, as the following ones would likely repeat its failure up to 2000
    // times. HasFailure() covers the whole test, so a failure from before this call also ends the
    // loop here.
    if (::testing::Test::HasFailure()) return n;
  }
  ADD_FAILURE() << "still running out of memory after " << kMostRuns << " allocations";
  return kMostRuns;
}

}  // namespace common::testing
