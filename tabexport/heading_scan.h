// The block index of DISPATCH.IN: one pass over the dump finds, for every described name of a
// window of TABLES.IN, the first heading line equal to it and where its block begins and ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tabexport/dump_reader.h"
#include "tabexport/table_names.h"

namespace tabexport {

// The one pass over the dump, as a visitor of walk_lines(): every line is compared with the names
// whose heading has not come yet, and a line that begins with "#" ends every block still open. A
// line is compared only as far as the longest name reaches. The pass ends early once every name
// has its block, ended. What it finds goes to the names' records.
class HeadingScan {
 public:
  explicit HeadingScan(NameWindow& window);

  bool whole(const char* text, std::size_t size, std::uint64_t begin, std::uint64_t next) {
    return line_done(text, size, size > 0 ? static_cast<unsigned char>(*text) : kNoChar, begin,
                     next);
  }
  void piece(const char* text, std::size_t size);
  bool end(std::uint64_t begin, std::uint64_t next);
  // A line can be passed over unread when its first byte is no name's first character, no "#"
  // and no CR (which may stand before either).
  bool passes_over(unsigned char first) const { return !wanted_first_[first]; }
  void passed_over(std::uint64_t lines) { line_ += lines; }
  // At the end of the dump every open block ends.
  void finish(std::uint64_t end_offset) { end_open_blocks(line_ + 1, end_offset); }

 private:
  // The first character of an empty line: one past the byte values, and no name's.
  static constexpr unsigned kNoChar = 256;

  // `text` holds the line's first characters, all of them when `length` is within the longest
  // name; `first` is its first character, kNoChar for an empty line.
  bool line_done(const char* text, std::uint64_t length, unsigned first, std::uint64_t begin,
                 std::uint64_t next);
  // The blocks still open end before line `end_line`, which begins at `end_offset`.
  void end_open_blocks(std::uint64_t end_line, std::uint64_t end_offset);

  NameWindow& window_;
  std::size_t unfound_ = 0;
  std::size_t shortest_ = SIZE_MAX;
  std::size_t longest_ = 0;
  std::array<bool, kNoChar + 1> first_chars_{};   // by first character, kNoChar too
  std::array<bool, kNoChar + 1> wanted_first_{};  // ... and "#" and CR
  NameWindow::Id open_ = NameWindow::kNone;       // the last block opened, linked to the others
  std::uint64_t line_ = 0;
  // The line taken in pieces so far.
  std::string held_;
  std::uint64_t length_ = 0;
  unsigned first_ = kNoChar;
};

// The block of every described name of `window`, from one pass over the dump from where `dump`
// starts.
void index_blocks(DumpReader& dump, NameWindow& window);

}  // namespace tabexport
