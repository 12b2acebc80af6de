// The tests' runs of puzzlegen at a terminal: the program on a pseudo-terminal under a small shell,
// keys typed into it, and what it shows and the terminal's settings read back. POSIX only; the
// test defines PUZZLEGEN_PATH, the program under test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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
#include <vector>

#include "common/testing/scratch_folder.h"
#include "puzzlegen/testing/screen_emulator.h"

namespace puzzlegen::testing {

namespace fs = std::filesystem;

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The settings the program puts on while it edits lines: no echo, no line editing of its own.
inline bool program_settings(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON)) == 0;
}

enum class JobControl { kOn, kOff };

// How the shell starts the program: as a job of its own or not, with one signal ignored and one
// blocked, with the terminal's signal keys on or off (`stty -isig`), its TERM, its standard input
// on the terminal or on a second one that is not its controlling terminal (`< /dev/pts/N`), and
// its standard output on the terminal or redirected to a file of the scratch folder (`> out.txt`).
struct Start {
  JobControl job_control = JobControl::kOn;
  int ignored_signal = 0;
  int blocked_signal = 0;
  bool signal_keys = true;
  const char* term = "xterm";
  bool input_on_other_terminal = false;
  const char* output_file = nullptr;
};

// One run of the program on a pseudo-terminal, in a scratch folder with a picture file, started by
// a small shell on that terminal. With job control the program is the shell's foreground job:
// when it stops, the shell takes the terminal back and reports the stop, and then brings the
// program back in the foreground (`fg`) or the background (`bg`) when the test says so. Without,
// the program stays in the shell's process group, which has no parent outside it in the session
// (orphaned), so job-control stops do not happen. Keys are typed, and the settings read, at the
// terminal that standard input is; `output` is what the program's controlling terminal shows.
class PtyRun {
 public:
  explicit PtyRun(const std::string& picture, Start start = {}) : start_(start) {
    common::testing::write_file(dir_ / "pic.txt", picture);

    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0 ||
        (start.input_on_other_terminal &&
         ::openpty(&other_master_, &other_slave_, nullptr, nullptr, nullptr) != 0)) {
      throw std::runtime_error("openpty failed");
    }
    ::tcgetattr(input_slave(), &before);
    if (!start.signal_keys) {
      before.c_lflag &= ~static_cast<tcflag_t>(ISIG);
      ::tcsetattr(input_slave(), TCSANOW, &before);
    }
    int events[2], commands[2];
    if (::pipe(events) != 0 || ::pipe(commands) != 0) throw std::runtime_error("pipe failed");
    shell_ = ::fork();
    if (shell_ < 0) throw std::runtime_error("fork failed");
    if (shell_ == 0) {
      ::close(master_);
      if (other_master_ >= 0) ::close(other_master_);
      ::close(events[0]);
      ::close(commands[1]);
      run_shell(events[1], commands[0]);
    }
    ::close(events[1]);
    ::close(commands[0]);
    events_ = events[0];
    commands_ = commands[1];
    int pid = 0;
    if (!next_event(pid)) throw std::runtime_error("the shell did not start the program");
    program_ = pid;
  }

  ~PtyRun() {
    if (!ended_) ::kill(program_, SIGKILL);
    ::kill(shell_, SIGKILL);
    ::waitpid(shell_, nullptr, 0);
    for (int fd : {master_, slave_, other_master_, other_slave_, events_, commands_})
      if (fd >= 0) ::close(fd);
  }

  // Reads output until it holds `text` after position `from`; false after a few seconds without.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    return wait_until([&] { return output.find(text, from) != std::string::npos; }, 100);
  }

  // Waits until the file `name` of the folder holds `text`; false after a few seconds without.
  bool wait_for_file(const std::string& name, const std::string& text) {
    return wait_until([&] { return file(name).find(text) != std::string::npos; }, 10);
  }

  // Waits until the program waits in a read of standard input (Linux tells the system call a
  // process waits in); false when it does not within a few seconds, having ended, say.
  bool wait_reading_input() {
    const std::string reading = std::to_string(SYS_read) + " 0x0 ";
    const std::string syscall_file = "/proc/" + std::to_string(program_) + "/syscall";
    return wait_until(
        [&] {
          std::ifstream in(syscall_file);
          std::string call;
          std::getline(in, call);
          return call.starts_with(reading);
        },
        10);
  }

  void signal(int signal_number) { ::kill(program_, signal_number); }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(input_master(), keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end and gives its wait status (-1 when it does not end in time).
  int wait_status() {
    int status = 0;
    if (!next_event(status) || WIFSTOPPED(status)) return -1;
    ended_ = true;
    drain(0);
    ::tcgetattr(input_slave(), &after);
    return status;
  }

  // Waits for the program to end and gives its exit status, or 128 + the signal that ended it
  // (-1 when it does not end in time).
  int wait_exit() {
    int status = wait_status();
    if (status < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Waits for the program to stop and gives the signal that stopped it (-1 when it does not stop
  // in time). The shell has then taken the terminal back.
  int wait_stop() {
    int status = 0;
    if (!next_event(status) || !WIFSTOPPED(status)) return -1;
    return WSTOPSIG(status);
  }

  // The shell's `fg` (the program gets the terminal back, then SIGCONT) or `bg` (SIGCONT alone).
  void fg() { command('f'); }
  void bg() { command('b'); }

  // Writes `text` on the terminal as the shell does while the program is stopped.
  void shell_writes(const std::string& text) {
    ASSERT_EQ(::write(slave_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  termios settings() const {
    termios now{};
    ::tcgetattr(input_slave(), &now);
    return now;
  }
  void set_settings(const termios& settings) { ::tcsetattr(input_slave(), TCSANOW, &settings); }

  // Waits until the terminal's settings satisfy `holds`; false after a few seconds without.
  bool wait_settings(bool (*holds)(const termios&)) {
    return wait_until([&] { return holds(settings()); }, 10);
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
  static constexpr auto kPatience = std::chrono::seconds(10);

  // Reads output, `drain_ms` at a time, until `holds()`; false after kPatience without.
  template <typename Holds>
  bool wait_until(Holds holds, int drain_ms) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!holds()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(drain_ms);
    }
    return true;
  }

  int input_master() const { return other_master_ >= 0 ? other_master_ : master_; }
  int input_slave() const { return other_slave_ >= 0 ? other_slave_ : slave_; }

  // The shell, in the child: the session leader on the terminal, with the program as its one job.
  [[noreturn]] void run_shell(int events, int commands) {
    if (::login_tty(slave_) != 0) ::_exit(126);
    ::signal(SIGTTOU, SIG_IGN);  // the shell hands the terminal over from the background
    pid_t program = ::fork();
    if (program < 0) ::_exit(126);
    if (program == 0) start_program();
    if (start_.job_control == JobControl::kOn) ::setpgid(program, program);
    int pid = program;
    report(events, pid);
    for (;;) {
      int status = 0;
      if (::waitpid(program, &status, WUNTRACED) != program) ::_exit(126);
      if (WIFSTOPPED(status)) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      report(events, status);
      if (!WIFSTOPPED(status)) ::_exit(0);
      char how = 0;
      if (::read(commands, &how, 1) != 1) {
        ::kill(program, SIGKILL);
        ::_exit(126);
      }
      if (how == 'f') ::tcsetpgrp(STDIN_FILENO, program);
      ::kill(-program, SIGCONT);
    }
  }

  // The program, in the shell's child: in the foreground (with job control in its own process
  // group), with every signal at its default action and unblocked but the one to ignore and the
  // one to block, without core dumps; under AddressSanitizer the fatal signals are left to the
  // program's own handlers.
  [[noreturn]] void start_program() {
    if (start_.job_control == JobControl::kOn) {
      ::setpgid(0, 0);
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    }
    for (int number = 1; number < NSIG; ++number)
      ::signal(number, number == start_.ignored_signal ? SIG_IGN : SIG_DFL);
    sigset_t blocked;
    ::sigemptyset(&blocked);
    if (start_.blocked_signal != 0) ::sigaddset(&blocked, start_.blocked_signal);
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &core);
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan != nullptr ? std::string(asan) + ":" : std::string();
    options += "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    ::setenv("TERM", start_.term, 1);
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    if (other_slave_ >= 0 && ::dup2(other_slave_, STDIN_FILENO) < 0) ::_exit(126);
    if (start_.output_file != nullptr) {
      int out = ::open(start_.output_file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(126);
      ::close(out);
    }
    char* argv[] = {const_cast<char*>(PUZZLEGEN_PATH), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }

  static void report(int events, int value) {
    if (::write(events, &value, sizeof value) != sizeof value) ::_exit(126);
  }

  void command(char how) { ASSERT_EQ(::write(commands_, &how, 1), 1); }

  // Waits for the shell's next report, reading the terminal's output meanwhile; false after a few
  // seconds without one.
  bool next_event(int& value) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      drain(0);
      pollfd p{events_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        if (::read(events_, &value, sizeof value) != sizeof value) return false;
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
  }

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

  Start start_;
  const common::testing::ScratchFolder folder_{"puzzlegen_pty"};
  const fs::path& dir_ = folder_.path();
  int master_ = -1;
  int slave_ = -1;
  int other_master_ = -1;  // the terminal of standard input when it is not the controlling one
  int other_slave_ = -1;
  int events_ = -1;
  int commands_ = -1;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
};

inline const std::string kFilePrompt = "What is the puzzle file? ";
inline const std::string kSizePrompt = "What is the puzzle size? ";
inline const std::string kClear = "\x1b[H\x1b[2J";

// The dialogue as the screen shows it before it is cleared: the two answers, each echoed once,
// and the cursor at the start of the next line.
inline void expect_dialogue(const std::string& output, const std::string& file,
                            const std::string& size) {
  ScreenEmulator dialogue;
  dialogue.feed(output.substr(0, output.find(kClear)));
  EXPECT_EQ(dialogue.row(1), kFilePrompt + file);
  EXPECT_EQ(dialogue.row(2), kSizePrompt + size);
  EXPECT_EQ(dialogue.cursor_row(), 3);
  EXPECT_EQ(dialogue.cursor_column(), 1);
}

}  // namespace puzzlegen::testing
