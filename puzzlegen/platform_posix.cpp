// The console on POSIX systems: a terminal through termios, drawn on by ANSI sequences, with
// SIGINT as the break key and the terminal put back at every signal that stops or ends the
// program. When standard input is a terminal, the screen is written to that terminal, opened as
// the controlling terminal (/dev/tty), so that the dialogue is seen whatever standard output is.
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"
#include "puzzlegen/platform.h"

namespace puzzlegen {

namespace {

// The state the signal handlers share with the program; `resumed`: it has gone on in the
// foreground after a stop since the line being typed was last shown again.
struct termios saved_settings;
struct termios editing_settings;
volatile std::sig_atomic_t editing_wanted = 0;
volatile std::sig_atomic_t editing_on = 0;
volatile std::sig_atomic_t breaking = 0;
volatile std::sig_atomic_t screen_fd = STDOUT_FILENO;
volatile std::sig_atomic_t resumed = 0;

// Every signal the program can catch whose default action ends it, but for SIGINT, the break key,
// and SIGXFSZ, which prepare_system() ignores (a write past the limit fails instead); the
// real-time signals SIGRTMIN to SIGRTMAX come on top. Each one puts the terminal back and then
// ends the program by its default action, with a core dump where that action makes one.
const int kFatalSignals[] = {
    SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The job-control signals that stop the program: Ctrl-Z, and a read or a change of the terminal
// from the background. The terminal is put back while the program is stopped.
const int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// True when the program is in the foreground job of the terminal that standard input is.
// Async-signal-safe.
bool in_foreground() {
  return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

// True when the program may change the terminal's settings now: it runs in the terminal's
// foreground job, or the terminal is not its controlling terminal, so no job owns it. From the
// background a change would stop the program (SIGTTOU) or, with that signal blocked, upset the
// settings of the job in the foreground. Async-signal-safe; changes errno.
bool may_set_terminal() {
  pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  return foreground == ::getpgrp() || (foreground < 0 && errno == ENOTTY);
}

// Async-signal-safe; changes errno.
void put_back_settings() {
  if (editing_on && may_set_terminal()) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  editing_on = 0;
}

// Puts the program's own settings on the terminal if it wants them there and may set them.
// Async-signal-safe; changes errno.
void take_terminal() {
  if (!editing_wanted || !may_set_terminal()) return;
  editing_on = 1;  // first, so that a signal during the change puts the settings back
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &editing_settings) != 0) editing_on = 0;
}

void break_now() {
  put_back_settings();
  common::write_all(screen_fd, kBreakEcho);  // async-signal-safe; a failure is ignored
  ::_exit(kBreakStatus);
}

extern "C" void on_interrupt(int) {
  if (breaking) return;  // the break is already being written
  breaking = 1;
  break_now();
}

// Unblocks the signal and raises it; with the default action in place it then takes effect.
void raise_unblocked(int signal_number) {
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
}

// Installs `handler` with every signal blocked while it runs, so that no other handler comes in
// between. Async-signal-safe.
void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  ::sigfillset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

// A signal the program was started with ignored (nohup, a background job of a shell without job
// control) stays ignored.
void install_unless_ignored(int signal_number, void (*handler)(int), int flags) {
  struct sigaction current;
  if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  install(signal_number, handler, flags);
}

// A stop and SIGCONT end a read of standard input (no SA_RESTART), so that StandardInput::read()
// can show the line being typed again once the program goes on in the foreground.
constexpr int kFatalFlags = SA_RESETHAND | SA_ONSTACK;
constexpr int kStopFlags = SA_RESETHAND;
constexpr int kContinueFlags = 0;

// SA_RESETHAND has put the default action back on entry. A fault (SIGSEGV, SIGBUS, SIGFPE, ...)
// ends the program here as well: the raised signal takes effect before the handler returns.
extern "C" void on_fatal_signal(int signal_number) {
  put_back_settings();
  raise_unblocked(signal_number);
}

// Stops the program with the terminal put back; once it goes on, the handler is in place again
// before the program's settings are. When the stop does not happen (a job-control stop is dropped
// in an orphaned process group), the program simply goes on with its settings.
extern "C" void on_stop_signal(int signal_number) {
  int saved_errno = errno;
  put_back_settings();
  raise_unblocked(signal_number);
  install(signal_number, on_stop_signal, kStopFlags);
  take_terminal();
  errno = saved_errno;
}

// The program goes on after any stop, SIGSTOP included, after which the terminal may hold another
// job's settings and the shell's lines: the program's own settings go back on, if it is in the
// foreground, and the line being typed is to be shown again.
extern "C" void on_continue(int) {
  int saved_errno = errno;
  take_terminal();
  if (editing_wanted && in_foreground()) resumed = 1;
  errno = saved_errno;
}

// An alternate stack for the fatal signals, so that a stack overflow still puts the terminal back.
// One already set (a sanitizer's) is kept.
alignas(16) char alternate_stack[64 * 1024];

void use_alternate_stack() {
  stack_t current;
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  ::sigaltstack(&stack, nullptr);
}

// All signals blocked for as long as it exists, so that no handler sees the terminal's state half
// changed.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

[[noreturn]] void stop_on_errno(common::FileOp op, const char* name, common::Place place) {
  throw common::Stop(common::dos_error(errno, op), place, name);
}

// The terminal that standard input is, opened for writing the screen, or -1 when standard input
// is no terminal or is not the controlling terminal (the screen then stays on standard output).
int open_input_terminal() {
  if (!::isatty(STDIN_FILENO) || ::tcgetsid(STDIN_FILENO) != ::getsid(0)) return -1;
  int fd;
  do {
    fd = PLANNED(kOpen, -1, ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// In the foreground: waits until standard input has bytes, or its end, showing the line being
// typed again each time the program has gone on in the foreground meanwhile. SIGCONT is let
// through only during the wait itself (pselect), so that a resume that comes after the look at
// `resumed` still ends the wait. Elsewhere it returns at once: from the background the read that
// follows stops the program (SIGTTIN) until it is in the foreground again, and a pipe or a file
// is simply read.
void wait_for_input(ConsoleScreen& resume_screen) {
  sigset_t continue_only, original;
  ::sigemptyset(&continue_only);
  ::sigaddset(&continue_only, SIGCONT);
  ::sigprocmask(SIG_BLOCK, &continue_only, &original);
  sigset_t waiting = original;
  ::sigdelset(&waiting, SIGCONT);
  for (;;) {
    if (resumed) {
      resumed = 0;
      ::sigprocmask(SIG_SETMASK, &original, nullptr);
      resume_screen.show_line_again();  // a failure is a Stop, with the mask as it was
      ::sigprocmask(SIG_BLOCK, &continue_only, nullptr);
      continue;  // another resume may have come meanwhile
    }
    if (!in_foreground()) break;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    // A failure of the wait itself is left to the read that follows.
    if (::pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &waiting) >= 0 ||
        errno != EINTR) {
      break;
    }
  }
  ::sigprocmask(SIG_SETMASK, &original, nullptr);
}

}  // namespace

void console_break() {
  sigset_t all;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, nullptr);
  if (!breaking) {
    breaking = 1;
    break_now();
  }
  ::_exit(kBreakStatus);
}

Terminal::Terminal() {
  const char* term = std::getenv("TERM");
  bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  int terminal = open_input_terminal();
  if (terminal >= 0) {
    screen_output_ = ScreenOutput(terminal, "terminal");
    screen_fd = terminal;
    draws_ = !dumb;
  } else {
    draws_ = ::isatty(STDOUT_FILENO) && !dumb;
  }
  install_unless_ignored(SIGINT, on_interrupt, 0);
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
  editing_settings = saved_settings;
  editing_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  editing_settings.c_cc[VMIN] = 1;
  editing_settings.c_cc[VTIME] = 0;

  use_alternate_stack();
  for (int signal_number : kFatalSignals)
    install_unless_ignored(signal_number, on_fatal_signal, kFatalFlags);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    install_unless_ignored(signal_number, on_fatal_signal, kFatalFlags);
  for (int signal_number : kStopSignals)
    install_unless_ignored(signal_number, on_stop_signal, kStopFlags);
  install_unless_ignored(SIGCONT, on_continue, kContinueFlags);

  // Started in the background, the program takes the terminal once it is brought to the
  // foreground (SIGCONT); until then a read at the terminal stops it.
  SignalsBlocked blocked;
  editing_wanted = 1;
  take_terminal();
  edits_lines_ = editing_on || !may_set_terminal();
  if (!edits_lines_) editing_wanted = 0;
}

Terminal::~Terminal() {
  restore();
  if (screen_output_.fd() != STDOUT_FILENO) {
    screen_fd = STDOUT_FILENO;
    ::close(screen_output_.fd());
  }
}

void Terminal::restore() {
  SignalsBlocked blocked;
  editing_wanted = 0;
  put_back_settings();
}

std::size_t StandardInput::read(char* buf, std::size_t cap) {
  for (;;) {
    if (resume_screen_ != nullptr) wait_for_input(*resume_screen_);
    std::size_t asked = cap;
    ssize_t n = PLANNED_FAILS(kRead, &asked) ? -1 : ::read(STDIN_FILENO, buf, asked);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) stop_on_errno(common::FileOp::kRead, "standard input", common::kPlaceRead);
  }
}

// A terminal is drawn on by ANSI sequences.
void ConsoleScreen::draw_clear() {
  put("\x1b[H\x1b[2J");
}

void ConsoleScreen::draw_move(int column, int row) {
  char sequence[32];
  int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
  put(std::string_view(sequence, static_cast<std::size_t>(n)));
}

}  // namespace puzzlegen
