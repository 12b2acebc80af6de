// For the tests: a small screen that interprets what the program writes (printable characters,
// CR, LF, BS and the ANSI sequences for clearing and cursor moves), so a test can look at what a
// user would see.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "puzzlegen/puzzlegen.h"

namespace puzzlegen::testing {

// Bytes passed to feed go one at a time through take, which either changes the grid and cursor or
// collects an escape sequence for run_sequence to carry out at its final byte. The collected part
// is kept between calls, so a sequence may be split over several feeds. The cursor counts from 0
// inside and from 1 for callers. RecordingScreen puts this grid behind the Screen interface and
// logs the calls as text.
class ScreenEmulator {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  ScreenEmulator() : rows_(kRows, std::string(kColumns, ' ')) {}

  void feed(std::string_view bytes) {
    for (char ch : bytes)
      take(static_cast<unsigned char>(ch));
  }

  // Row `row` (from 1) without its trailing blanks.
  std::string row(int row) const {
    std::string text = rows_[static_cast<std::size_t>(row - 1)];
    // On a blank row the search gives npos, and adding 1 wraps it to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int cursor_column() const { return column_ + 1; }
  int cursor_row() const { return row_ + 1; }

  void clear() {
    for (auto& r : rows_)
      r.assign(kColumns, ' ');
    column_ = row_ = 0;
  }
  void move_to(int column, int row) {
    column_ = clamp(column - 1, kColumns);
    row_ = clamp(row - 1, kRows);
  }

 private:
  static int clamp(int value, int size) { return value < 0 ? 0 : value >= size ? size - 1 : value; }

  void line_feed() {
    if (row_ + 1 < kRows) {
      ++row_;
    } else {
      // At the bottom the rows scroll up: row_ stays, and rows_ keeps its kRows entries.
      rows_.erase(rows_.begin());
      rows_.emplace_back(kColumns, ' ');
    }
  }

  void take(unsigned char c) {
    if (!sequence_.empty()) {
      sequence_ += static_cast<char>(c);
      if (sequence_.size() == 2 && c != '[') {
        // The size test keeps the '[' itself, which lies in the final-byte range, from ending the
        // sequence.
        sequence_.clear();
      } else if (sequence_.size() > 2 && c >= 0x40 && c <= 0x7e) {
        run_sequence();
        sequence_.clear();
      }
      return;
    }
    switch (c) {
      case 27:
        sequence_.assign(1, static_cast<char>(c));
        return;
      case '\r':
        column_ = 0;
        return;
      case '\n':
        line_feed();
        return;
      case '\b':
        if (column_ > 0) --column_;
        return;
      default:
        // Wrapping waits for the next printable character: after the 80th, column_ is 80, and a CR
        // then still returns to the start of the same row.
        if (column_ == kColumns) {
          column_ = 0;
          line_feed();
        }
        rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_++)] =
            static_cast<char>(c);
    }
  }

  void run_sequence() {
    char final_byte = sequence_.back();
    // Cuts off ESC, '[' and the final byte: "ESC[12;5H" leaves "12;5", so row 12, column 5.
    std::string params = sequence_.substr(2, sequence_.size() - 3);
    std::vector<int> numbers{0};
    for (char p : params) {
      if (p == ';') {
        numbers.push_back(0);
      } else if (p >= '0' && p <= '9') {
        numbers.back() = numbers.back() * 10 + (p - '0');
      }
    }
    if (final_byte == 'H') {
      int row = numbers[0] == 0 ? 1 : numbers[0];
      int column = numbers.size() < 2 || numbers[1] == 0 ? 1 : numbers[1];
      move_to(column, row);
    } else if (final_byte == 'J' && numbers[0] == 2) {
      // Unlike clear(), this leaves the cursor where it is.
      for (auto& r : rows_)
        r.assign(kColumns, ' ');
    }
  }

  std::vector<std::string> rows_;
  int column_ = 0;
  int row_ = 0;
  std::string sequence_;
};

// A Screen for the logic's tests: it draws into an emulator and keeps the calls in order.
class RecordingScreen : public Screen {
 public:
  void clear() override {
    screen.clear();
    calls += "[clear]";
  }
  void move_to(int column, int row) override {
    screen.move_to(column, row);
    calls += '[';
    calls += std::to_string(column);
    calls += ',';
    calls += std::to_string(row);
    calls += ']';
  }
  void write(std::string_view text) override {
    screen.feed(text);
    // Text is logged without brackets: move_to(3, 2) and then write("x") give "[3,2]x".
    calls += text;
  }

  ScreenEmulator screen;
  std::string calls;
};

}  // namespace puzzlegen::testing
