// The console on POSIX systems: a terminal through termios, drawn on by ANSI sequences, with
// SIGINT as the break key and the terminal put back at every signal that stops or ends the
// program.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file.h"
#include "common/stop.h"
#include "puzzlegen/platform.h"

namespace puzzlegen {

namespace {

// What the signal handlers need: the settings to put back and the program's own, whether the
// program wants its own settings on the terminal, whether they are on it now, and whether the
// break is under way.
struct termios saved_settings;
struct termios editing_settings;
volatile std::sig_atomic_t editing_wanted = 0;
volatile std::sig_atomic_t editing_on = 0;
volatile std::sig_atomic_t breaking = 0;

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
  common::write_all(STDOUT_FILENO, kBreakEcho);  // async-signal-safe; a failure is ignored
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

constexpr int kFatalFlags = SA_RESETHAND | SA_ONSTACK;
constexpr int kStopFlags = SA_RESETHAND | SA_RESTART;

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
// job's settings: the program's own go back on, if it is in the foreground. Nothing is redrawn.
extern "C" void on_continue(int) {
  int saved_errno = errno;
  take_terminal();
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
  install_unless_ignored(SIGINT, on_interrupt, 0);
  const char* term = std::getenv("TERM");
  draws_ = ::isatty(STDOUT_FILENO) && !(term != nullptr && std::strcmp(term, "dumb") == 0);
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
  install_unless_ignored(SIGCONT, on_continue, SA_RESTART);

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
}

void Terminal::restore() {
  SignalsBlocked blocked;
  editing_wanted = 0;
  put_back_settings();
}

std::size_t StandardInput::read(char* buf, std::size_t cap) {
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buf, cap);
  } while (n < 0 && errno == EINTR);
  if (n < 0) stop_on_errno(common::FileOp::kRead, "standard input", common::kPlaceRead);
  return static_cast<std::size_t>(n);
}

// A terminal is drawn on by ANSI sequences.
void ConsoleScreen::draw_clear() {
  out_.write("\x1b[H\x1b[2J");
}

void ConsoleScreen::draw_move(int column, int row) {
  char sequence[32];
  int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
  out_.write(std::string_view(sequence, static_cast<std::size_t>(n)));
}

}  // namespace puzzlegen
