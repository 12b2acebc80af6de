// The dialogue at a terminal: puzzlegen runs on a pseudo-terminal, keys are typed into it, and
// what it shows is read back through a small screen emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "puzzlegen/screen_emulator.h"

namespace {

namespace fs = std::filesystem;
using puzzlegen::testing::ScreenEmulator;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One run of the program on a pseudo-terminal, in a scratch folder with a picture file.
class PtyRun {
 public:
  explicit PtyRun(const std::string& picture) {
    std::string pattern = (fs::temp_directory_path() / "puzzlegen_pty.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "pic.txt", std::ios::binary) << picture;

    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::tcgetattr(slave_, &before);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(master_);
      if (::login_tty(slave_) != 0 || ::chdir(dir_.c_str()) != 0) ::_exit(126);
      char* argv[] = {const_cast<char*>(PUZZLEGEN_PATH), nullptr};
      ::execv(argv[0], argv);
      ::_exit(127);
    }
  }

  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Reads output until it holds `text` after position `from`; false after a few seconds without.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(100);
    }
    return true;
  }

  void signal(int signal_number) { ::kill(pid_, signal_number); }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end and gives its exit status (-1 when it does not end in time).
  int wait_exit() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    for (;;) {
      drain(50);
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() > deadline) return -1;
    }
    exited_ = true;
    drain(0);
    ::tcgetattr(slave_, &after);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  bool has(const std::string& name) const { return fs::exists(dir_ / name); }

  std::string file(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string output;
  termios before{};
  termios after{};

 private:
  void drain(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      output.append(buf, static_cast<std::size_t>(n));
      timeout_ms = 0;
    }
  }

  fs::path dir_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
};

const std::string kFilePrompt = "What is the puzzle file? ";
const std::string kSizePrompt = "What is the puzzle size? ";
const std::string kClear = "\x1b[H\x1b[2J";

TEST(PuzzlegenPty, EditedAnswersAndProgressDisplay) {
  PtyRun run("ABCD\r\nEFGH\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  // Backspace (DEL and BS) removes the last character, Esc the whole line.
  run.type("pxx\x7f\x7fic.tq\bxt");
  ASSERT_TRUE(run.wait_for("xt"));
  run.type("\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type(
      "junk\x1b"
      "2");
  ASSERT_TRUE(run.wait_for("2", run.output.find(kSizePrompt) + kSizePrompt.size()));
  run.type("\r");
  EXPECT_EQ(run.wait_exit(), 0);

  ScreenEmulator dialogue;
  dialogue.feed(run.output.substr(0, run.output.find(kClear)));
  EXPECT_EQ(dialogue.row(1), kFilePrompt + "pic.txt");
  EXPECT_EQ(dialogue.row(2), kSizePrompt + "2");
  EXPECT_EQ(dialogue.cursor_row(), 3);
  EXPECT_EQ(dialogue.cursor_column(), 1);

  ScreenEmulator screen;
  screen.feed(run.output);
  EXPECT_EQ(screen.row(1), "Generating puzzle:  row 2    col 2");
  for (int row = 2; row <= ScreenEmulator::kRows; ++row)
    EXPECT_EQ(screen.row(row), "");

  EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "2 1 2\r\n");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

TEST(PuzzlegenPty, LinesHoldAtMost126Characters) {
  std::string picture_name = "pic.txt" + std::string(119, 'z');  // 126 characters
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type(picture_name + "more");
  ASSERT_TRUE(run.wait_for(std::string(119, 'z')));
  // Backspace after the refused characters removes the last accepted one.
  run.type(std::string("\x7f\x7f") + "\b" + "\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("1\r");
  EXPECT_EQ(run.wait_exit(), 2);  // no file of that name
  ScreenEmulator dialogue;
  dialogue.feed(run.output.substr(0, run.output.find(kClear)));
  std::string typed = kFilePrompt + picture_name.substr(0, 123);
  EXPECT_EQ(dialogue.row(1) + dialogue.row(2), typed);
  EXPECT_NE(run.output.find("Runtime error 002 at 0001:0001."), std::string::npos);
  EXPECT_TRUE(same_settings(run.before, run.after));
}

TEST(PuzzlegenPty, CtrlCEndsWith255AndRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::string before_break;  // answers typed before Ctrl-C
  } cases[] = {{"at the file prompt", ""}, {"in the middle of the size", "pic.txt\r12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n");
    ASSERT_TRUE(run.wait_for(kFilePrompt));
    run.type(c.before_break);
    if (!c.before_break.empty()) {
      ASSERT_TRUE(run.wait_for(kSizePrompt + "12"));
    }
    run.type("\x03");
    EXPECT_EQ(run.wait_exit(), 255);
    std::size_t at = run.output.find("^C");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(run.output.find("^C", at + 1), std::string::npos) << "written once";
    // The terminal turns the LF into CR LF on output.
    std::string tail = run.output.substr(at);
    EXPECT_TRUE(tail == "^C\r\n" || tail == "^C\r\r\n") << tail;
    EXPECT_FALSE(run.has("puzzle.in")) << "the break came before the files were opened";
    EXPECT_TRUE(same_settings(run.before, run.after));
  }
}

TEST(PuzzlegenPty, RuntimeStopRestoresTheTerminal) {
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic.txt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("4x\r");
  EXPECT_EQ(run.wait_exit(), 106);
  EXPECT_NE(run.output.find("Runtime error 106 at 0002:0001."), std::string::npos);
  EXPECT_TRUE(same_settings(run.before, run.after));
}

TEST(PuzzlegenPty, OtherSignalsRestoreTheTerminalAndEndAsBefore) {
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic");
  ASSERT_TRUE(run.wait_for(kFilePrompt + "pic"));
  run.signal(SIGTERM);
  EXPECT_EQ(run.wait_exit(), 128 + SIGTERM);
  EXPECT_EQ(run.output.find("^C"), std::string::npos);
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// Ctrl-C while the answers come from a pipe: the same break, without a terminal to restore.
TEST(PuzzlegenPipe, InterruptWhileWaitingForTheAnswer) {
  int to_program[2], from_program[2];
  ASSERT_EQ(::pipe(to_program), 0);
  ASSERT_EQ(::pipe(from_program), 0);
  std::string pattern = (fs::temp_directory_path() / "puzzlegen_pipe.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(pattern.c_str()) != 0) ::_exit(126);
    ::dup2(to_program[0], 0);
    ::dup2(from_program[1], 1);
    for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]})
      ::close(fd);
    char* argv[] = {const_cast<char*>(PUZZLEGEN_PATH), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(to_program[0]);
  ::close(from_program[1]);
  std::string output;
  char buf[256];
  // The answer to the first prompt is sent; the program then waits for the size.
  ASSERT_EQ(::write(to_program[1], "pic.txt\n", 8), 8);
  while (output.find(kSizePrompt) == std::string::npos) {
    ssize_t n = ::read(from_program[0], buf, sizeof buf);
    ASSERT_GT(n, 0);
    output.append(buf, static_cast<std::size_t>(n));
  }
  ::kill(pid, SIGINT);
  for (ssize_t n; (n = ::read(from_program[0], buf, sizeof buf)) > 0;) {
    output.append(buf, static_cast<std::size_t>(n));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(to_program[1]);
  ::close(from_program[0]);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(output, kFilePrompt + "\r\n" + kSizePrompt + "^C\r\n");
  EXPECT_FALSE(fs::exists(fs::path(pattern) / "puzzle.in"));
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

}  // namespace
