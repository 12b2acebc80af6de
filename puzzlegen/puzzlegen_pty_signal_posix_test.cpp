// What puzzlegen does with the terminal on the signals that end it, on the stops and resumptions of
// job control and on a stack overflow; its break with the answers piped in, and its screen in a
// file that the file-size limit fills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/testing/scratch_folder.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/testing/pty_run.h"

namespace {

namespace fs = std::filesystem;
using puzzlegen::testing::expect_dialogue;
using puzzlegen::testing::JobControl;
using puzzlegen::testing::kClear;
using puzzlegen::testing::kFilePrompt;
using puzzlegen::testing::kSizePrompt;
using puzzlegen::testing::program_settings;
using puzzlegen::testing::PtyRun;
using puzzlegen::testing::same_settings;
using puzzlegen::testing::ScreenEmulator;

// Every signal the program can catch whose default action ends it, SIGINT (the break) aside, and
// SIGXFSZ, which every program ignores (a write past the file-size limit is error 101).
struct FatalSignal {
  int number;
  std::string name;
};

std::vector<FatalSignal> fatal_signals() {
  std::vector<FatalSignal> signals = {
      {SIGHUP, "SIGHUP"},       {SIGQUIT, "SIGQUIT"},     {SIGILL, "SIGILL"},
      {SIGTRAP, "SIGTRAP"},     {SIGABRT, "SIGABRT"},     {SIGBUS, "SIGBUS"},
      {SIGFPE, "SIGFPE"},       {SIGUSR1, "SIGUSR1"},     {SIGSEGV, "SIGSEGV"},
      {SIGUSR2, "SIGUSR2"},     {SIGPIPE, "SIGPIPE"},     {SIGALRM, "SIGALRM"},
      {SIGTERM, "SIGTERM"},     {SIGSTKFLT, "SIGSTKFLT"}, {SIGXCPU, "SIGXCPU"},
      {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},     {SIGIO, "SIGIO"},
      {SIGPWR, "SIGPWR"},       {SIGSYS, "SIGSYS"},
  };
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
    signals.push_back({number, "SIGRTMIN_plus_" + std::to_string(number - SIGRTMIN)});
  return signals;
}

void PrintTo(const FatalSignal& signal, std::ostream* out) {
  *out << signal.name;
}

class PuzzlegenPtyFatalSignal : public ::testing::TestWithParam<FatalSignal> {};

// The terminal is put back, and the program ends by the signal's own default action.
TEST_P(PuzzlegenPtyFatalSignal, PutsTheTerminalBackAndEndsByTheSignal) {
  const int signal_number = GetParam().number;
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic");
  ASSERT_TRUE(run.wait_for(kFilePrompt + "pic"));
  ASSERT_TRUE(program_settings(run.settings()));
  run.signal(signal_number);
  int status = run.wait_status();
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "wait status " << status;
  EXPECT_TRUE(same_settings(run.before, run.after));
  EXPECT_EQ(run.output.find("^C"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryFatalSignal, PuzzlegenPtyFatalSignal,
                         ::testing::ValuesIn(fatal_signals()),
                         [](const ::testing::TestParamInfo<FatalSignal>& info) {
                           return info.param.name;
                         });

// A stop puts the terminal back while the program is stopped; back in the foreground it has its
// own settings again, shows the prompt and the text typed so far again from the start of the
// line, and the dialogue goes on where it was.
TEST(PuzzlegenPty, StopAndResume) {
  struct Case {
    const char* name;
    std::string stop_key;  // typed to stop the program; when empty, `stop_signal` is sent
    int stop_signal;
    bool via_background;  // `bg` first: the program stops again at its read, leaving the terminal
    int stops;            // times stopped and brought back
    int blocked_signal = 0;  // blocked when the program starts
  } cases[] = {
      {"Ctrl-Z, fg", "\x1a", SIGTSTP, false, 1},
      {"Ctrl-Z, bg, fg", "\x1a", SIGTSTP, true, 1},
      {"Ctrl-Z, fg, twice", "\x1a", SIGTSTP, false, 2},
      {"SIGTTIN, fg", "", SIGTTIN, false, 1},
      {"SIGTTOU, fg", "", SIGTTOU, false, 1},
      {"SIGSTOP, fg", "", SIGSTOP, false, 1},
      // The program goes on in the background while it waits for a key.
      {"SIGSTOP, bg, fg", "", SIGSTOP, true, 1},
      // The resume is seen while the program waits for a key all the same.
      {"Ctrl-Z, fg, SIGCONT blocked at the start", "\x1a", SIGTSTP, false, 1, SIGCONT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n", {.blocked_signal = c.blocked_signal});
    ASSERT_TRUE(run.wait_for(kFilePrompt));
    run.type("pi");
    ASSERT_TRUE(run.wait_for(kFilePrompt + "pi"));
    for (int stop = 1; stop <= c.stops; ++stop) {
      SCOPED_TRACE("stop " + std::to_string(stop));
      if (c.stop_key.empty()) {
        run.signal(c.stop_signal);
      } else {
        run.type(c.stop_key);
      }
      ASSERT_EQ(run.wait_stop(), c.stop_signal);
      if (c.stop_signal == SIGSTOP) {
        ASSERT_TRUE(program_settings(run.settings())) << "nothing can run at this stop";
      } else {
        EXPECT_TRUE(same_settings(run.before, run.settings())) << "put back while stopped";
      }
      // While the job is stopped the shell has settings of its own on the terminal.
      termios shell = run.before;
      shell.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      run.set_settings(shell);
      std::size_t stopped = run.output.size();
      if (c.via_background) {
        run.bg();
        ASSERT_EQ(run.wait_stop(), SIGTTIN);
        EXPECT_TRUE(same_settings(shell, run.settings())) << "left alone from the background";
        // What the shell writes now (here a colour reset, which shows nothing) comes after all
        // that the program wrote before it stopped.
        const std::string shell_mark = "\x1b[0m";
        run.shell_writes(shell_mark);
        ASSERT_TRUE(run.wait_for(shell_mark, stopped));
        EXPECT_EQ(run.output.substr(stopped), shell_mark) << "nothing written from the background";
        stopped = run.output.size();
      }
      run.fg();
      ASSERT_TRUE(run.wait_settings(program_settings));
      EXPECT_TRUE(run.wait_for("\r" + kFilePrompt + "pi", stopped)) << "shown again";
    }
    std::size_t resumed = run.output.size();
    run.type("c.txt");
    ASSERT_TRUE(run.wait_for("c.txt", resumed));
    run.type("\r");
    ASSERT_TRUE(run.wait_for(kSizePrompt));
    run.type("1\r");
    EXPECT_EQ(run.wait_exit(), 0);

    expect_dialogue(run.output, "pic.txt", "1");
    EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "1 1 2\r\n");
    EXPECT_TRUE(same_settings(run.before, run.after));
  }
}

// The shell writes its lines while the program is stopped; after `fg` the dialogue's line is
// shown again below them, edits applied, and the answer goes on from there.
TEST(PuzzlegenPty, ResumedDialogueIsShownAgainBelowTheShell) {
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic.txt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("12\x7f");
  ASSERT_TRUE(run.wait_for(kSizePrompt + "12\b \b"));
  run.type("\x1a");
  ASSERT_EQ(run.wait_stop(), SIGTSTP);
  run.shell_writes("\r\n[1]+  Stopped                 puzzlegen\r\n$ fg\r\npuzzlegen\r\n");
  std::size_t stopped = run.output.size();
  run.fg();
  ASSERT_TRUE(run.wait_for("\r" + kSizePrompt + "1", stopped));
  run.type("\r");
  EXPECT_EQ(run.wait_exit(), 0);

  ScreenEmulator dialogue;
  dialogue.feed(run.output.substr(0, run.output.find(kClear)));
  const char* rows[] = {"What is the puzzle file? pic.txt",
                        "What is the puzzle size? 1",
                        "[1]+  Stopped                 puzzlegen",
                        "$ fg",
                        "puzzlegen",
                        "What is the puzzle size? 1",
                        ""};
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(dialogue.row(row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(dialogue.cursor_row(), 7);
  EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "1 1 2\r\n");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// Without job control Ctrl-Z stops nothing: the program goes on with its own settings.
TEST(PuzzlegenPty, CtrlZWithoutJobControlGoesOn) {
  PtyRun run("AB\r\n", {.job_control = JobControl::kOff});
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pi");
  ASSERT_TRUE(run.wait_for(kFilePrompt + "pi"));
  run.type(
      "\x1a"
      "c.txt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("1\r");
  EXPECT_EQ(run.wait_exit(), 0);
  expect_dialogue(run.output, "pic.txt", "1");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// A signal the program was started with ignored stays ignored: SIGHUP under nohup, and SIGINT,
// the break, for a background job of a shell without job control, which a Ctrl-C meant for the
// job in the foreground must not end.
TEST(PuzzlegenPty, SignalIgnoredAtStartStaysIgnored) {
  struct Case {
    const char* name;
    int ignored_signal;
    std::string key;  // typed at the terminal after the signal is sent
  } cases[] = {
      {"SIGHUP", SIGHUP, ""},
      {"SIGINT", SIGINT, "\x03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n", {.ignored_signal = c.ignored_signal});
    ASSERT_TRUE(run.wait_for(kFilePrompt));
    run.signal(c.ignored_signal);
    run.type(c.key + "pic.txt\r");
    ASSERT_TRUE(run.wait_for(kSizePrompt));
    run.type("1\r");
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.output.find("^C"), std::string::npos);
    EXPECT_TRUE(same_settings(run.before, run.after));
  }
}

volatile bool keep_going = true;

int overflow_stack(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  frame[1] = 0;
  if (keep_going) frame[1] = static_cast<char>(overflow_stack(depth + 1));
  return frame[0] + frame[1];
}

// A stack overflow still puts the terminal back: the handler runs on a stack of its own.
TEST(PuzzlegenPty, StackOverflowPutsTheTerminalBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ::tcgetattr(slave, &before);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(slave, STDIN_FILENO);
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &limit);
    ::getrlimit(RLIMIT_STACK, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 8 << 20);
    ::setrlimit(RLIMIT_STACK, &limit);
    puzzlegen::Terminal terminal;
    if (!terminal.edits_lines() || !program_settings([] {
          termios now{};
          ::tcgetattr(STDIN_FILENO, &now);
          return now;
        }())) {
      ::_exit(125);
    }
    ::_exit(overflow_stack(1));
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the child did not end";
    }
    ::poll(nullptr, 0, 10);
  }
  termios after{};
  ::tcgetattr(slave, &after);
  ::close(master);
  ::close(slave);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "wait status " << status;
  EXPECT_TRUE(same_settings(before, after));
}

// Ctrl-C while the answers come from a pipe: the same break, without a terminal to restore.
TEST(PuzzlegenPipe, InterruptWhileWaitingForTheAnswer) {
  int to_program[2], from_program[2];
  ASSERT_EQ(::pipe(to_program), 0);
  ASSERT_EQ(::pipe(from_program), 0);
  const common::testing::ScratchFolder folder("puzzlegen_pipe");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The break is what is tested: it must not be ignored because the test runner ignores it.
    ::signal(SIGINT, SIG_DFL);
    if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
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
  EXPECT_FALSE(fs::exists(folder.path() / "puzzle.in"));
}

// Runs puzzlegen in `folder` with `answers` piped in and its screen going to the file screen.txt
// there, with every file it writes limited to `limit` bytes (RLIMIT_FSIZE): a disk that is full
// from that byte on. Gives the exit status, or -1.
int run_with_file_limit(const fs::path& folder, const std::string& answers, rlim_t limit) {
  int to_program[2];
  if (::pipe(to_program) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    int screen = ::open("screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (screen < 0 || ::dup2(screen, 1) < 0 || ::dup2(to_program[0], 0) < 0) ::_exit(126);
    for (int fd : {screen, to_program[0], to_program[1]})
      ::close(fd);
    rlimit file_size{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &file_size) != 0) ::_exit(126);
    char* argv[] = {const_cast<char*>(PUZZLEGEN_PATH), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(to_program[0]);
  // A run that stops at its first prompt may end before the answers are written: the write then
  // fails with EPIPE, SIGPIPE ignored meanwhile, and the answers it never took are no fault.
  struct sigaction ignore;
  struct sigaction before;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  const ssize_t n = ::write(to_program[1], answers.data(), answers.size());
  const bool sent = n == static_cast<ssize_t>(answers.size()) || (n < 0 && errno == EPIPE);
  ::sigaction(SIGPIPE, &before, nullptr);
  ::close(to_program[1]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !sent) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The screen in a file on a disk that fills up at every byte of it in turn: each run ends with the
// full-disk stop (whose line finds no room either) and the screen's bytes before that point, the
// last line of the display included; the stop comes before the puzzle is written, so puzzle.in,
// once created after the dialogue, stays empty.
TEST(PuzzlegenFullDisk, EveryScreenWriteStopsTheRun) {
  const std::string answers = "pic.txt\n2\n";
  const std::string prompts = kFilePrompt + "\r\n" + kSizePrompt + "\r\n";
  common::testing::ScratchFolder folder("puzzlegen_full");
  common::testing::write_file(folder.path() / "pic.txt", "ABCD\r\nEFGH\r\n");
  ASSERT_EQ(run_with_file_limit(folder.path(), answers, RLIM_INFINITY), 0);
  const std::string screen = common::testing::read_file(folder.path() / "screen.txt");
  ASSERT_EQ(screen.substr(0, prompts.size()), prompts);
  for (std::size_t room = 0; room < screen.size(); ++room) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    fs::remove(folder.path() / "puzzle.in");
    EXPECT_EQ(run_with_file_limit(folder.path(), answers, room), common::kErrorDiskFull);
    EXPECT_EQ(common::testing::read_file(folder.path() / "screen.txt"), screen.substr(0, room));
    EXPECT_EQ(fs::exists(folder.path() / "puzzle.in"), room >= prompts.size());
    EXPECT_EQ(common::testing::read_file(folder.path() / "puzzle.in"), "");
  }
}

}  // namespace
