// The console's parts that are the same on every system: writing the screen's bytes, the plain
// screen, the checked screen and its end, the line editing, the lines of piped answers and the
// random generator.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/file.h"
#include "common/stop.h"
#include "common/text_chars.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"

namespace puzzlegen {

namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kEscape = 27;

using common::kLineEnd;

}  // namespace

void ScreenOutput::write(const char* data, std::size_t size) {
  if (int err = common::write_all(fd_, data, size)) {
    throw common::Stop(common::dos_error(err, common::FileOp::kWrite), common::kPlaceWrite, name_);
  }
}

// Trailing blanks are left out of the copy in `out` alone: line_ and line_length_ stay, so text
// written later on the same row still overlays what stands there.
void PlainScreen::write_out_line() {
  std::size_t length = line_length_;
  while (length > 0 && line_[length - 1] == ' ')
    --length;
  char out[MAX_PLAIN_LINE + kLineEnd.size()];
  std::memcpy(out, line_, length);
  std::memcpy(out + length, kLineEnd.data(), kLineEnd.size());
  pending_ = false;
  put(std::string_view(out, length + kLineEnd.size()));
}

void PlainScreen::clear() {
  if (!drawing_) {
    // A prompt that is still open gets its line end here, or the first kept line would run on from
    // it.
    if (line_begun_) put(kLineEnd);
    drawing_ = true;
  } else if (pending_) {
    write_out_line();
  }
  line_length_ = 0;
  column_ = 1;
  row_ = 1;
}

void PlainScreen::move_to(int column, int row) {
  if (!drawing_) {
    if (line_begun_) put(kLineEnd);
    drawing_ = true;
  }
  if (row != row_) {
    if (pending_) write_out_line();
    line_length_ = 0;
    row_ = row;
  } else if (column < column_ && pending_) {
    // The text stays in line_: with "Piece 1" kept, a move to column 7 and a "2" write out "Piece
    // 1" now and "Piece 2" later.
    write_out_line();
  }
  // Column MAX_PLAIN_LINE + 1 is just past the kept characters, where write() drops text; the
  // lower bound keeps column_ - 1 from wrapping as a size_t.
  column_ = std::clamp(column, 1, static_cast<int>(MAX_PLAIN_LINE) + 1);
}

void PlainScreen::write(std::string_view text) {
  if (!drawing_) {
    put(text);
    if (!text.empty()) line_begun_ = text.back() != common::kLF;
    return;
  }
  for (char ch : text) {
    switch (static_cast<unsigned char>(ch)) {
      case common::kCR:
        column_ = 1;
        break;
      case common::kLF:
        if (pending_) write_out_line();
        line_length_ = 0;
        ++row_;
        break;
      case kBackspace:
        if (column_ > 1) --column_;
        break;
      default: {
        auto at = static_cast<std::size_t>(column_ - 1);
        if (at < MAX_PLAIN_LINE) {
          // line_ is not filled in advance, so a gap before the cursor gets its blanks here: with
          // 3 characters kept and the cursor at column 6, indexes 3 and 4 are filled and the
          // length becomes 6.
          for (; line_length_ < at; ++line_length_)
            line_[line_length_] = ' ';
          line_[at] = ch;
          line_length_ = std::max(line_length_, at + 1);
          ++column_;
        }
        pending_ = true;
      }
    }
  }
}

void PlainScreen::finish() {
  if (drawing_ && pending_) write_out_line();
}

// The input keeps a pointer to this screen until the destructor takes it back, and out_ refers to
// the terminal's output, so the terminal must outlive the screen.
ConsoleScreen::ConsoleScreen(Terminal& terminal)
    : ConsoleScreen(terminal.screen_output(), terminal.draws()) {
  input_ = &terminal.input();
  input_->show_again_on_resume(this);
}

ConsoleScreen::ConsoleScreen(common::Sink& out, bool draws) : out_(out), draws_(draws) {}

ConsoleScreen::~ConsoleScreen() {
  if (input_ != nullptr) input_->show_again_on_resume(nullptr);
  if (failure_ || finished_) return;
  try {
    end_screen();
  } catch (...) {
    // The run is ending at a failure of its own: that one is what counts.
  }
}

// A `return` in the operation leaves only the lambda. The first Stop is copied and goes on to the
// caller; later calls throw the copy before they touch the output. Exceptions of other types pass
// through and are not kept.
template <typename Operation>
void ConsoleScreen::checked(Operation operation) {
  if (failure_) throw *failure_;
  try {
    operation();
  } catch (const common::Stop& stop) {
    failure_ = stop;
    throw;
  }
}

void ConsoleScreen::clear() {
  checked([&] {
    placed_ = true;
    if (!draws_) return plain_.clear();
    draw_clear();
    row_ = 1;
    lowest_row_ = 0;
  });
}

void ConsoleScreen::move_to(int column, int row) {
  checked([&] {
    placed_ = true;
    if (!draws_) return plain_.move_to(column, row);
    draw_move(column, row);
    row_ = row;
  });
}

void ConsoleScreen::write(std::string_view text) {
  checked([&] {
    if (!draws_) {
      plain_.write(text);
    } else {
      put(text);
    }
    for (char ch : text) {
      switch (static_cast<unsigned char>(ch)) {
        case common::kCR:
          shown_column_ = 0;
          break;
        case common::kLF:
          shown_column_ = 0;
          ++row_;
          break;
        // For an echoed "\b \b" the column steps back, the blank overwrites the character and the
        // column steps back again, so shown_ up to shown_column_ is what remains of the line.
        case kBackspace:
          if (shown_column_ > 0) --shown_column_;
          break;
        default:
          if (shown_column_ < MAX_PLAIN_LINE) shown_[shown_column_++] = ch;
          if (placed_) lowest_row_ = std::max(lowest_row_, row_);
      }
    }
  });
}

void ConsoleScreen::end_screen() {
  finished_ = true;
  if (!draws_) return plain_.finish();
  if (lowest_row_ == 0) return;
  // With text on rows 1 to 12 and the cursor back on row 3, the move goes to row 12 and the line
  // end to row 13.
  draw_move(1, lowest_row_);
  put(kLineEnd);
}

void ConsoleScreen::finish() {
  checked([&] {
    if (!finished_) end_screen();
  });
}

void ConsoleScreen::show_line_again() {
  checked([&] {
    if (placed_ || shown_column_ == 0) return;
    char line[1 + MAX_PLAIN_LINE];
    line[0] = static_cast<char>(common::kCR);
    std::memcpy(line + 1, shown_, shown_column_);
    put(std::string_view(line, 1 + shown_column_));
  });
}

// length_ and the echo change together, so the screen shows what chars_ holds: a character refused
// at the limit is not echoed either. Ctrl-C adds no echo, since console_break() writes its own.
LineEditor::Key LineEditor::take(unsigned char key, std::string& echo) {
  switch (key) {
    case common::kCR:
    case common::kLF:
      echo += kLineEnd;
      return Key::kEnter;
    case kCtrlC:
      return Key::kInterrupt;
    case kBackspace:
    case kDelete:
      if (length_ > 0) {
        --length_;
        echo += "\b \b";
      }
      return Key::kEditing;
    case kEscape:
      echo.append(length_, '\b');
      echo.append(length_, ' ');
      echo.append(length_, '\b');
      length_ = 0;
      return Key::kEditing;
    default:
      if (length_ < MAX_CONSOLE_LINE) {
        chars_[length_++] = static_cast<char>(key);
        echo += static_cast<char>(key);
      }
      return Key::kEditing;
  }
}

ConsoleSource::ConsoleSource(common::Source& keys, bool edit_lines, Screen& screen)
    : keys_(keys), edit_lines_(edit_lines), screen_(screen) {}

bool ConsoleSource::next_byte(unsigned char& c) {
  if (input_pos_ == input_len_) {
    if (input_ended_) return false;
    std::size_t n = keys_.read(input_, sizeof input_);
    if (n == 0) {
      input_ended_ = true;
      return false;
    }
    input_pos_ = 0;
    input_len_ = n;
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
    if (result == LineEditor::Key::kInterrupt) console_break();
    screen_.write(echo);
    if (result == LineEditor::Key::kEnter) break;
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
    // The LF of a CR LF is dropped when the next line is read, not looked for at once, since a
    // pipe may not have sent it yet. For "a", CR, LF, "b" the first call stops at the CR; the
    // second skips the LF and takes "b".
    if (after_cr_) {
      after_cr_ = false;
      if (c == common::kLF) continue;
    }
    any = true;
    if (c == common::kCR) {
      after_cr_ = true;
      break;
    }
    if (c == common::kLF) break;
    if (line_len_ < MAX_CONSOLE_LINE) line_[line_len_++] = static_cast<char>(c);
  }
  if (!any) return false;
  screen_.write(kLineEnd);
  return true;
}

std::size_t ConsoleSource::read(char* buf, std::size_t cap) {
  if (line_pos_ == line_len_) {
    if (!(edit_lines_ ? edit_line() : split_line())) return 0;
    // line_ has two places beyond MAX_CONSOLE_LINE for this pair. A typed "12" becomes 4
    // characters; a smaller `cap` gets them over several calls, and no new line is asked for until
    // line_pos_ reaches 4.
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
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch - seconds);
  // A clock at 5.25 seconds past the epoch seeds with 5 and 250000, so runs within one second can
  // still differ.
  std::seed_seq seed{static_cast<unsigned>(seconds.count()), static_cast<unsigned>(micros.count())};
  engine_.seed(seed);
}

int ClockRandom::random_below(int n) {
  if (n < 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

}  // namespace puzzlegen
