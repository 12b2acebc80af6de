// The dialogue at a terminal: puzzlegen runs on a pseudo-terminal, keys are typed into it, and
// what it shows is read back through a small screen emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "puzzlegen/platform.h"
#include "puzzlegen/screen_emulator.h"

namespace {

namespace fs = std::filesystem;
using puzzlegen::testing::ScreenEmulator;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The settings the program puts on while it edits lines: no echo, no line editing of its own.
bool program_settings(const termios& t) {
  return (t.c_lflag & (ECHO | ICANON)) == 0;
}

enum class JobControl { on, off };

// How the shell starts the program: as a job of its own or not, with one signal ignored, with
// the terminal's signal keys on or off (`stty -isig`), and its TERM.
struct Start {
  JobControl job_control = JobControl::on;
  int ignored_signal = 0;
  bool signal_keys = true;
  const char* term = "xterm";
};

// One run of the program on a pseudo-terminal, in a scratch folder with a picture file, started by
// a small shell on that terminal. With job control the program is the shell's foreground job:
// when it stops, the shell takes the terminal back and reports the stop, and then brings the
// program back in the foreground (`fg`) or the background (`bg`) when the test says so. Without,
// the program stays in the shell's process group, which has no parent outside it in the session
// (orphaned), so job-control stops do not happen.
class PtyRun {
 public:
  explicit PtyRun(const std::string& picture, Start start = {}) : start_(start) {
    std::string pattern = (fs::temp_directory_path() / "puzzlegen_pty.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "pic.txt", std::ios::binary) << picture;

    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::tcgetattr(slave_, &before);
    if (!start.signal_keys) {
      before.c_lflag &= ~static_cast<tcflag_t>(ISIG);
      ::tcsetattr(slave_, TCSANOW, &before);
    }
    int events[2], commands[2];
    if (::pipe(events) != 0 || ::pipe(commands) != 0) throw std::runtime_error("pipe failed");
    shell_ = ::fork();
    if (shell_ < 0) throw std::runtime_error("fork failed");
    if (shell_ == 0) {
      ::close(master_);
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
    for (int fd : {master_, slave_, events_, commands_})
      ::close(fd);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Reads output until it holds `text` after position `from`; false after a few seconds without.
  bool wait_for(const std::string& text, std::size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (output.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(100);
    }
    return true;
  }

  void signal(int signal_number) { ::kill(program_, signal_number); }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Waits for the program to end and gives its wait status (-1 when it does not end in time).
  int wait_status() {
    int status = 0;
    if (!next_event(status) || WIFSTOPPED(status)) return -1;
    ended_ = true;
    drain(0);
    ::tcgetattr(slave_, &after);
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

  termios settings() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  void set_settings(const termios& settings) { ::tcsetattr(slave_, TCSANOW, &settings); }

  // Waits until the terminal's settings satisfy `holds`; false after a few seconds without.
  bool wait_settings(bool (*holds)(const termios&)) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!holds(settings())) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(10);
    }
    return true;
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

  // The shell, in the child: the session leader on the terminal, with the program as its one job.
  [[noreturn]] void run_shell(int events, int commands) {
    if (::login_tty(slave_) != 0) ::_exit(126);
    ::signal(SIGTTOU, SIG_IGN);  // the shell hands the terminal over from the background
    pid_t program = ::fork();
    if (program < 0) ::_exit(126);
    if (program == 0) start_program();
    if (start_.job_control == JobControl::on) ::setpgid(program, program);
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
  // group), with every signal at its default action and unblocked but the one to ignore, without
  // core dumps; under AddressSanitizer the fatal signals are left to the program's own handlers.
  [[noreturn]] void start_program() {
    if (start_.job_control == JobControl::on) {
      ::setpgid(0, 0);
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    }
    for (int number = 1; number < NSIG; ++number)
      ::signal(number, number == start_.ignored_signal ? SIG_IGN : SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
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
  fs::path dir_;
  int master_ = -1;
  int slave_ = -1;
  int events_ = -1;
  int commands_ = -1;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
};

const std::string kFilePrompt = "What is the puzzle file? ";
const std::string kSizePrompt = "What is the puzzle size? ";
const std::string kClear = "\x1b[H\x1b[2J";

// The dialogue as the screen shows it before it is cleared: the two answers, each echoed once,
// and the cursor at the start of the next line.
void expect_dialogue(const std::string& output, const std::string& file, const std::string& size) {
  ScreenEmulator dialogue;
  dialogue.feed(output.substr(0, output.find(kClear)));
  EXPECT_EQ(dialogue.row(1), kFilePrompt + file);
  EXPECT_EQ(dialogue.row(2), kSizePrompt + size);
  EXPECT_EQ(dialogue.cursor_row(), 3);
  EXPECT_EQ(dialogue.cursor_column(), 1);
}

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

  expect_dialogue(run.output, "pic.txt", "2");

  ScreenEmulator screen;
  screen.feed(run.output);
  EXPECT_EQ(screen.row(1), "Generating puzzle:  row 2    col 2");
  for (int row = 2; row <= ScreenEmulator::kRows; ++row)
    EXPECT_EQ(screen.row(row), "");
  // The cursor ends below the display, where the shell's prompt comes.
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);

  EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "2 1 2\r\n");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// A terminal whose TERM is "dumb" gets no control sequence: the dialogue as it is typed, then the
// progress display as plain lines, and the cursor on the line below them.
TEST(PuzzlegenPty, DumbTerminalGetsPlainLines) {
  PtyRun run("ABCD\r\nEFGH\r\n", {.term = "dumb"});
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic.tq\x7fxt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("2\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  ScreenEmulator screen;
  screen.feed(run.output);
  const char* rows[] = {
      "What is the puzzle file? pic.txt",   "What is the puzzle size? 2",
      "Generating puzzle:  row      col",   "Generating puzzle:  row 1    col 1",
      "Generating puzzle:  row 1    col 2", "Generating puzzle:  row 2    col 1",
      "Generating puzzle:  row 2    col 2", "",
  };
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(screen.row(row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 1);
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
    bool signal_keys;          // off: Ctrl-C reaches the program as a byte, not as SIGINT
  } cases[] = {{"at the file prompt", "", true},
               {"in the middle of the size", "pic.txt\r12", true},
               {"as a byte, the terminal's signal keys off", "pic.txt\r12", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n", {.signal_keys = c.signal_keys});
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
  // Started on row 5, below the shell's earlier lines: the stop comes below the dialogue.
  ScreenEmulator screen;
  screen.feed("\r\n\r\n\r\n\r\n" + run.output);
  EXPECT_EQ(screen.row(5), kFilePrompt + "pic.txt");
  EXPECT_EQ(screen.row(6), kSizePrompt + "4x");
  EXPECT_EQ(screen.row(7), "Runtime error 106 at 0002:0001.");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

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
// own settings again and the dialogue goes on where it was.
TEST(PuzzlegenPty, StopAndResume) {
  struct Case {
    const char* name;
    std::string stop_key;  // typed to stop the program; when empty, `stop_signal` is sent
    int stop_signal;
    bool via_background;  // `bg` first: the program stops again at its read, leaving the terminal
    int stops;            // times stopped and brought back
  } cases[] = {
      {"Ctrl-Z, fg", "\x1a", SIGTSTP, false, 1},
      {"Ctrl-Z, bg, fg", "\x1a", SIGTSTP, true, 1},
      {"Ctrl-Z, fg, twice", "\x1a", SIGTSTP, false, 2},
      {"SIGTTIN, fg", "", SIGTTIN, false, 1},
      {"SIGTTOU, fg", "", SIGTTOU, false, 1},
      {"SIGSTOP, fg", "", SIGSTOP, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n");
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
      if (c.via_background) {
        run.bg();
        ASSERT_EQ(run.wait_stop(), SIGTTIN);
        EXPECT_TRUE(same_settings(shell, run.settings())) << "left alone from the background";
      }
      run.fg();
      ASSERT_TRUE(run.wait_settings(program_settings));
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

// Without job control Ctrl-Z stops nothing: the program goes on with its own settings.
TEST(PuzzlegenPty, CtrlZWithoutJobControlGoesOn) {
  PtyRun run("AB\r\n", {.job_control = JobControl::off});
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
  std::string pattern = (fs::temp_directory_path() / "puzzlegen_pipe.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The break is what is tested: it must not be ignored because the test runner ignores it.
    ::signal(SIGINT, SIG_DFL);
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
