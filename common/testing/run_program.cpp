#include "common/testing/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace common::testing {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path make_scratch_folder() {
  std::string pattern = (fs::temp_directory_path() / "progtest.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

ProgramRun run_program(const std::string& program, const ProgramInput& input) {
  fs::path scratch = make_scratch_folder();
  fs::path dir = scratch / "work";
  fs::create_directory(dir);
  for (const auto& folder : input.folders)
    fs::create_directories(dir / folder);
  for (const auto& [name, content] : input.files)
    write_file(dir / name, content);
  for (const auto& [name, target] : input.symlinks)
    fs::create_symlink(target, dir / name);
  if (input.prepare) input.prepare(dir.string());

  fs::path in_path = scratch / "stdin";
  fs::path out_path = scratch / "stdout";
  fs::path err_path = scratch / "stderr";
  write_file(in_path, input.stdin_data);

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), input.args.begin(), input.args.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // In the child only async-signal-safe calls until exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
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
    if (input.stdin_closed) ::close(0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }

  ProgramRun run;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      run.files[entry.path().filename().string()] = read_file(entry.path());
    }
  }
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(scratch, ignored);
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

void expect_standard_arguments(const std::string& program, const std::string& name,
                               ProgramInput input, const std::string& stray,
                               const std::vector<std::string>& outputs) {
  auto expect_no_outputs = [&](const ProgramRun& run, const std::string& arg) {
    for (const std::string& output : outputs) {
      EXPECT_EQ(run.files.count(output), 0u) << output << " created with " << arg;
    }
  };

  input.args = {"--help"};
  ProgramRun help = run_program(program, input);
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
  const std::string see = "See " + name + "(1).\n";
  EXPECT_TRUE(help.out.size() >= see.size() &&
              help.out.compare(help.out.size() - see.size(), see.size(), see) == 0)
      << help.out;
  for (std::size_t start = 0, end; (end = help.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << "--help line too long: " << help.out.substr(start, end - start);
  }
  expect_no_outputs(help, "--help");

  input.args = {"--version"};
  ProgramRun version = run_program(program, input);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, name + " " + SUITE_VERSION + "\n");
  expect_no_outputs(version, "--version");

  input.args = {stray};
  ProgramRun refused = run_program(program, input);
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(name + ": unexpected argument '" + stray + "'"), std::string::npos)
      << refused.err;
  expect_no_outputs(refused, stray);
}

}  // namespace common::testing
