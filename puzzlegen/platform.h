// The platform under the puzzle generator on Linux: the console on a terminal (ANSI screen
// output, line input with its own editing, Ctrl-C as the break key) and the random generator.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "common/stream.h"
#include "puzzlegen/puzzlegen.h"

namespace puzzlegen {

inline constexpr int kBreakStatus = 255;  // exit status after Ctrl-C
inline constexpr std::string_view kBreakEcho = "^C\r\n";
inline constexpr std::size_t kMaxConsoleLine = 126;  // characters in one console line

// The terminal on standard input. While it exists, Ctrl-C (SIGINT) writes kBreakEcho to standard
// output once and ends the program with kBreakStatus, unless the program was started with SIGINT
// ignored (a background job of a shell without job control): it then stays ignored, as does
// every other signal ignored at the start. When standard input is a terminal, its echo
// and line editing are turned off, and its settings are put back at every exit: the destructor,
// restore(), Ctrl-C, and every other signal whose default action ends the program, which then
// ends it by that action (killed by the signal, with a core dump where the action makes one).
// A job-control stop (Ctrl-Z, SIGTTIN, SIGTTOU) puts the settings back while the program is
// stopped; when it goes on in the foreground (SIGCONT), its own are put on again. The program
// changes the terminal only while it is in the foreground job. Only one may exist at a time.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // True when standard input is a terminal whose editing the program now does itself.
  bool edits_lines() const { return edits_lines_; }
  // Puts the terminal's settings back as they were.
  void restore();

 private:
  bool edits_lines_ = false;
};

// Writes kBreakEcho once, puts the terminal back and ends the program with kBreakStatus.
[[noreturn]] void console_break();

// The screen on a file descriptor (standard output), by ANSI sequences. Write failures are Stops.
class AnsiScreen : public Screen {
 public:
  explicit AnsiScreen(int fd) : fd_(fd) {}
  void clear() override;
  void move_to(int column, int row) override;
  void write(std::string_view text) override;

 private:
  int fd_;
};

// The editing of one line typed at the terminal: Backspace (BS or DEL) removes the last
// character, Esc the whole line, Enter (CR or LF) ends it; at most kMaxConsoleLine characters,
// further ones are refused. Ctrl-C is the break key.
class LineEditor {
 public:
  enum class Key { editing, enter, interrupt };
  // Takes one key and appends to `echo` what the screen shows for it.
  Key take(unsigned char key, std::string& echo);
  std::string_view line() const { return {chars_, length_}; }
  void clear() { length_ = 0; }

 private:
  char chars_[kMaxConsoleLine];
  std::size_t length_ = 0;
};

// The console's lines as a text for common::LineReader: every read() gives one line followed by
// CR LF, so a reader that skips a line end never waits for the next line. On a terminal
// (`edit_lines`) the line is edited and echoed by LineEditor. Otherwise (a pipe or a file) a line
// ends at CR, LF or CR LF, its characters beyond kMaxConsoleLine are dropped, nothing is echoed,
// and the line end written to the screen stands for the Enter. Read failures are Stops.
class ConsoleSource : public common::Source {
 public:
  ConsoleSource(int fd, bool edit_lines, Screen& screen);
  std::size_t read(char* buf, std::size_t cap) override;
  // A console cannot start over; this does nothing.
  void rewind() override {}

 private:
  bool next_byte(unsigned char& c);
  bool edit_line();
  bool split_line();

  int fd_;
  bool edit_lines_;
  Screen& screen_;
  LineEditor editor_;
  char input_[512];
  std::size_t input_pos_ = 0;
  std::size_t input_len_ = 0;
  bool input_ended_ = false;
  bool after_cr_ = false;  // the last line ended at a CR: an LF right after it belongs to it
  char line_[kMaxConsoleLine + 2];
  std::size_t line_pos_ = 0;
  std::size_t line_len_ = 0;
};

// The random generator: the standard library's engine, seeded once from the time of day.
class ClockRandom : public Random {
 public:
  ClockRandom();
  int random_below(int n) override;

 private:
  std::mt19937 engine_;
};

}  // namespace puzzlegen
