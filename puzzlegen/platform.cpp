/*
 * Sets the terminal to hand over keys one by one, and puts its settings back when the Terminal
 * object goes or a handled signal ends the run. On a terminal, ConsoleSource passes each byte
 * through LineEditor and writes the echo to the screen; otherwise it splits the bytes at line
 * ends. Either way read() serves one line at a time with CR LF added. The signal handlers and
 * Terminal share the saved settings and a flag that says they are filled, so the order of steps in
 * the constructor matters.
 */
#include "puzzlegen/platform.h"

#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/file.h"
#include "common/stop.h"

namespace puzzlegen {

namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kEscape = 27;

// What the signal handlers need: the settings to put back, and whether the break is under way.
struct termios saved_settings;
volatile std::sig_atomic_t have_saved_settings = 0;
volatile std::sig_atomic_t breaking = 0;

const int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT};

// Async-signal-safe.
void put_back_settings() {
  if (have_saved_settings) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
}

// Async-signal-safe: writes what it can, ignoring failures.
void write_raw(int fd, const char* data, std::size_t size) {
  // A short write goes on from where it stopped, and an interrupted one is tried again.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// _exit() runs no destructors, so the settings must go back before it.
void break_now() {
  put_back_settings();
  write_raw(STDOUT_FILENO, kBreakEcho.data(), kBreakEcho.size());
  ::_exit(kBreakStatus);
}

extern "C" void on_interrupt(int) {
  if (breaking) return;  // the break is already being written
  breaking = 1;
  break_now();
}

// The signal is blocked while its own handler runs, so the raise() takes effect once this returns,
// and the program then ends by that signal and not with an ordinary exit status.
extern "C" void on_fatal_signal(int signal_number) {
  put_back_settings();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  ::sigaddset(&action.sa_mask, SIGINT);
  // With these blocked, one handler cannot interrupt another halfway through putting the settings
  // back.
  for (int other : kFatalSignals)
    ::sigaddset(&action.sa_mask, other);
  ::sigaction(signal_number, &action, nullptr);
}

[[noreturn]] void stop_on_errno(common::FileOp op, const char* name, common::Place place) {
  throw common::Stop(common::dos_error(errno, op), place, name);
}

}  // namespace

void console_break() {
  sigset_t all;
  ::sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, nullptr);
  // With SIGINT blocked, its handler cannot run between this test and the assignment, which would
  // write the echo twice.
  if (!breaking) {
    breaking = 1;
    break_now();
  }
  ::_exit(kBreakStatus);
}

Terminal::Terminal() {
  install(SIGINT, on_interrupt);
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;
  // Set only once saved_settings is filled, so that a handler running before this does not put
  // back settings that were never read.
  have_saved_settings = 1;
  for (int signal_number : kFatalSignals)
    install(signal_number, on_fatal_signal);
  struct termios editing = saved_settings;
  editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // A read must wait for at least one byte, without a time limit: next_byte() takes a read of 0
  // bytes for the end of the input.
  editing.c_cc[VMIN] = 1;
  editing.c_cc[VTIME] = 0;
  edits_lines_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &editing) == 0;
}

Terminal::~Terminal() {
  restore();
}

void Terminal::restore() {
  put_back_settings();
}

void AnsiScreen::clear() {
  write("\x1b[H\x1b[2J");
}

void AnsiScreen::move_to(int column, int row) {
  // Two 32-bit numbers of up to 11 characters each, 4 fixed characters and the final zero need 27
  // bytes at most.
  char sequence[32];
  int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
  write(std::string_view(sequence, static_cast<std::size_t>(n)));
}

void AnsiScreen::write(std::string_view text) {
  if (int err = common::write_all(fd_, text)) {
    throw common::Stop(common::dos_error(err, common::FileOp::write), common::kPlaceWrite,
                       "standard output");
  }
}

LineEditor::Key LineEditor::take(unsigned char key, std::string& echo) {
  switch (key) {
    case common::kCR:
    case common::kLF:
      echo += "\r\n";
      return Key::enter;
    case kCtrlC:
      return Key::interrupt;
    case kBackspace:
    case kDelete:
      if (length_ > 0) {
        --length_;
        echo += "\b \b";
      }
      return Key::editing;
    case kEscape:
      echo.append(length_, '\b');
      echo.append(length_, ' ');
      echo.append(length_, '\b');
      length_ = 0;
      return Key::editing;
    default:
      if (length_ < kMaxConsoleLine) {
        chars_[length_++] = static_cast<char>(key);
        echo += static_cast<char>(key);
      }
      return Key::editing;
  }
}

ConsoleSource::ConsoleSource(int fd, bool edit_lines, Screen& screen)
    : fd_(fd), edit_lines_(edit_lines), screen_(screen) {}

bool ConsoleSource::next_byte(unsigned char& c) {
  if (input_pos_ == input_len_) {
    if (input_ended_) return false;
    ssize_t n;
    do {
      n = ::read(fd_, input_, sizeof input_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) stop_on_errno(common::FileOp::read, "standard input", common::kPlaceRead);
    if (n == 0) {
      input_ended_ = true;
      return false;
    }
    input_pos_ = 0;
    input_len_ = static_cast<std::size_t>(n);
  }
  c = static_cast<unsigned char>(input_[input_pos_++]);
  return true;
}

bool ConsoleSource::edit_line() {
  editor_.clear();
  std::string echo;
  unsigned char key;
  for (;;) {
    if (!next_byte(key)) break;
    echo.clear();
    LineEditor::Key result = editor_.take(key, echo);
    if (result == LineEditor::Key::interrupt) console_break();
    screen_.write(echo);
    if (result == LineEditor::Key::enter) break;
  }
  std::string_view line = editor_.line();
  if (input_ended_ && line.empty()) return false;  // nothing was typed before the end
  std::memcpy(line_, line.data(), line.size());
  line_len_ = line.size();
  return true;
}

bool ConsoleSource::split_line() {
  line_len_ = 0;
  unsigned char c;
  bool any = false;
  while (next_byte(c)) {
    if (after_cr_) {
      after_cr_ = false;
      if (c == common::kLF) continue;
    }
    // An empty line is still a line, as its line end sets this; the LF left over from a CR LF at
    // the end of the input does not get here and makes no extra line.
    any = true;
    if (c == common::kCR) {
      after_cr_ = true;
      break;
    }
    if (c == common::kLF) break;
    if (line_len_ < kMaxConsoleLine) line_[line_len_++] = static_cast<char>(c);
  }
  if (!any) return false;
  screen_.write("\r\n");
  return true;
}

std::size_t ConsoleSource::read(char* buf, std::size_t cap) {
  if (line_pos_ == line_len_) {
    if (!(edit_lines_ ? edit_line() : split_line())) return 0;
    line_[line_len_++] = static_cast<char>(common::kCR);
    line_[line_len_++] = static_cast<char>(common::kLF);
    line_pos_ = 0;
  }
  std::size_t n = std::min(cap, line_len_ - line_pos_);
  std::memcpy(buf, line_ + line_pos_, n);
  line_pos_ += n;
  return n;
}

ClockRandom::ClockRandom() {
  struct timeval now;
  ::gettimeofday(&now, nullptr);
  std::seed_seq seed{static_cast<unsigned>(now.tv_sec), static_cast<unsigned>(now.tv_usec)};
  engine_.seed(seed);
}

int ClockRandom::random_below(int n) {
  // The distribution's upper bound n - 1 may not lie below its lower bound 0; with n = 1 the
  // result is 0 each time.
  if (n < 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

}  // namespace puzzlegen
