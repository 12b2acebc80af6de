// The platform under the puzzle generator: the console (the screen, the lines typed or piped on
// standard input, the break key) and the random generator. What is the same on every system is in
// console.cpp; each system has a file of its own (platform_posix.cpp, platform_win32.cpp,
// platform_dos.cpp), and this header names nothing of any.
#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "common/stream.h"
#include "puzzlegen/puzzlegen.h"

namespace puzzlegen {

inline constexpr int kBreakStatus = 255;  // exit status after Ctrl-C or Ctrl-Break
inline constexpr std::string_view kBreakEcho = "^C\r\n";
inline constexpr std::size_t MAX_CONSOLE_LINE = 126;  // characters in one console line
inline constexpr std::size_t MAX_PLAIN_LINE = 256;    // characters of a line the plain screen keeps

class ConsoleScreen;

// Standard input as bytes: the keys as they are typed at a console, or the bytes of a pipe or a
// file. Read failures are Stops naming "standard input"; 0 is the end of the input.
class StandardInput : public common::Source {
 public:
  std::size_t read(char* buf, std::size_t cap) override;
  // Standard input cannot start over; this does nothing.
  void rewind() override {}
  // The screen on which read() shows the line being typed again when the program goes on in the
  // foreground after a job-control stop while it waits for a key (the shell may have written on
  // the terminal meanwhile); null for none. Systems without job control have no such stop.
  void show_again_on_resume(ConsoleScreen* screen) { resume_screen_ = screen; }

 private:
  ConsoleScreen* resume_screen_ = nullptr;
};

// The bytes of the screen, written to a descriptor that stays open for the run: standard output,
// or the console's own screen. Write failures are Stops naming the output.
class ScreenOutput : public common::Sink {
 public:
  ScreenOutput(int fd, const char* name) : fd_(fd), name_(name) {}
  void write(const char* data, std::size_t size) override;
  void close() override {}
  int fd() const { return fd_; }

 private:
  int fd_;
  const char* name_;
};

// The console, taken for the run. The screen is the console's own when standard input is one (the
// terminal on POSIX systems, the console's screen buffer on Windows), whatever standard output
// is, and standard output otherwise; the run-time stop always goes to standard output. While it
// exists the break key writes kBreakEcho once and ends the program with kBreakStatus, unless the
// break was ignored at the start. A console's echo and line editing are off for the run
// (ConsoleSource edits the lines), and its settings are put back at every way out that the system
// lets a program see coming. Only one may exist at a time.
//
// On POSIX systems a terminal is the console. Every other signal whose default action ends the
// program puts the terminal back and then ends it by that action; a signal ignored at the start
// stays ignored. A job-control stop (Ctrl-Z, SIGTTIN, SIGTTOU) puts the settings back while the
// program is stopped, and its own go back on once it runs in the foreground again (SIGCONT), when
// the line being typed is shown again (StandardInput::show_again_on_resume()). The program changes
// the terminal only while it is in the foreground job.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // True when standard input is a console whose editing the program now does itself.
  bool edits_lines() const { return edits_lines_; }
  // True when the screen is one that is cleared and drawn on: a terminal (but for one whose TERM
  // is "dumb") or a Windows console. Otherwise the screen is written as plain lines.
  bool draws() const { return draws_; }
  // Standard input, for ConsoleSource.
  StandardInput& input() { return input_; }
  // Where the screen is written, for ConsoleScreen.
  ScreenOutput& screen_output() { return screen_output_; }
  // Puts the console's settings back as they were.
  void restore();

 private:
  bool edits_lines_ = false;
  bool draws_ = false;
  StandardInput input_;
  ScreenOutput screen_output_{common::kStandardOutput, "standard output"};
};

// Writes kBreakEcho to the screen once, puts the console back and ends the program with
// kBreakStatus.
[[noreturn]] void console_break();

// The screen as plain lines, for an output that is no screen (a file, a pipe, a dumb terminal):
// no control sequence is written. Text before the first clear or move (the prompts, the echoed
// answers) passes unchanged; after it the line the cursor is on is kept as a screen would show it
// and written out, trailing blanks dropped, whenever the cursor leaves it or moves back over new
// text, at a clear and at finish(), so that the progress display becomes its title line and one
// line per piece. A kept line holds MAX_PLAIN_LINE characters; it needs no memory.
class PlainScreen : public Screen {
 public:
  explicit PlainScreen(common::Sink& out) : out_(out) {}
  void clear() override;
  void move_to(int column, int row) override;
  void write(std::string_view text) override;
  // Writes out the line not yet written out.
  void finish() override;

 private:
  void put(std::string_view text) { out_.write(text.data(), text.size()); }
  void write_out_line();

  common::Sink& out_;
  bool drawing_ = false;       // a clear or a move has come: lines are kept, not passed on
  bool line_begun_ = false;    // before that: the output's last line has text and no line end yet
  char line_[MAX_PLAIN_LINE];  // the line the cursor is on: line_length_ characters
  std::size_t line_length_ = 0;
  bool pending_ = false;  // text written on it since it was last written out
  int column_ = 1;
  int row_ = 1;
};

// The console's screen: drawn on when the terminal draws(), plain lines otherwise. After the first
// failed write, a Stop, nothing more is written (each later operation is the same Stop), so that
// no text is written twice. finish(), or the destructor when it has not come, puts the cursor
// below the lowest line written since the last clear, so that the shell's prompt or a run-time
// stop starts on a line of its own. Before any clear or move the cursor stays where the text left
// it: where it started is not known.
class ConsoleScreen : public Screen {
 public:
  // The screen of `terminal`; its input has it show the dialogue's line again on a resume.
  explicit ConsoleScreen(Terminal& terminal);
  // The screen on `out`, drawn on when `draws`.
  ConsoleScreen(common::Sink& out, bool draws);
  ~ConsoleScreen() override;
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;
  void clear() override;
  void move_to(int column, int row) override;
  void write(std::string_view text) override;
  void finish() override;
  // Before the first clear or move: writes again, from the start of the line the cursor is on,
  // what the dialogue shows on that line up to the cursor (the prompt and the text typed so far).
  void show_line_again();

 private:
  // The system's own drawing, in its platform file.
  void draw_clear();
  void draw_move(int column, int row);

  void put(std::string_view text) { out_.write(text.data(), text.size()); }
  // Runs one operation of the screen, keeping its failure.
  template <typename Operation>
  void checked(Operation operation);
  void end_screen();

  common::Sink& out_;
  bool draws_;
  StandardInput* input_ = nullptr;  // the input that shows the line again on a resume
  PlainScreen plain_{out_};
  std::optional<common::Stop> failure_;  // the first failure, after which nothing is written
  bool placed_ = false;  // a clear or a move has put the cursor where its row is known
  int row_ = 1;          // the cursor's row
  int lowest_row_ = 0;   // the lowest row with text since the last clear, 0 for none
  bool finished_ = false;
  char shown_[MAX_PLAIN_LINE];    // before a clear or move: the line shown, up to the cursor
  std::size_t shown_column_ = 0;  // the cursor's column on it, counted from 0
};

// The editing of one line typed at the console: Backspace (BS or DEL) removes the last
// character, Esc the whole line, Enter (CR or LF) ends it; at most MAX_CONSOLE_LINE characters,
// further ones are refused. Ctrl-C is the break key.
class LineEditor {
 public:
  enum class Key { kEditing, kEnter, kInterrupt };
  // Takes one key and appends to `echo` what the screen shows for it.
  Key take(unsigned char key, std::string& echo);
  std::string_view line() const { return {chars_, length_}; }
  void clear() { length_ = 0; }

 private:
  char chars_[MAX_CONSOLE_LINE];
  std::size_t length_ = 0;
};

// The console's lines as a text for common::LineReader: every read() gives one line followed by
// CR LF, so a reader that skips a line end never waits for the next line. With `edit_lines` (the
// keys typed at a console) the line is edited and echoed by LineEditor, and a Ctrl-C among the
// keys is the break. Otherwise (a pipe or a file) a line ends at CR, LF or CR LF, its characters
// beyond MAX_CONSOLE_LINE are dropped, nothing is echoed, and the line end written to the screen
// stands for the Enter. A last line without its line end is a line all the same. Read failures
// are Stops.
class ConsoleSource : public common::Source {
 public:
  ConsoleSource(common::Source& keys, bool edit_lines, Screen& screen);
  std::size_t read(char* buf, std::size_t cap) override;
  // A console cannot start over; this does nothing.
  void rewind() override {}

 private:
  bool next_byte(unsigned char& c);
  bool edit_line();
  bool split_line();

  common::Source& keys_;
  bool edit_lines_;
  Screen& screen_;
  LineEditor editor_;
  char input_[512];
  std::size_t input_pos_ = 0;
  std::size_t input_len_ = 0;
  bool input_ended_ = false;
  bool after_cr_ = false;  // the last line ended at a CR: an LF right after it belongs to it
  char line_[MAX_CONSOLE_LINE + 2];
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
