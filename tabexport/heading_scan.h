// The block index of DISPATCH.IN: one pass over the dump finds, for every name still to come in
// TABLES.IN, the first heading line equal to it and where its block begins and ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tabexport/dump_reader.h"
#include "tabexport/table_names.h"

namespace tabexport {

// Where the block of a name stands in the dump: 24 bytes a name.
struct BlockRecord {
  static constexpr std::uint64_t kNoHeading = UINT64_MAX;
  std::uint64_t data_offset = kNoHeading;  // the offset of the block's first line
  std::uint64_t data_end = 0;              // ... and of the end of its last
  std::int64_t line_count = 0;             // while the block is open: its heading's line number
  bool found() const { return data_offset != kNoHeading; }
};

// The one pass over the dump, as a visitor of walk_lines(): every line is compared with the names
// whose heading has not come yet, and a line that begins with "#" ends every block still open. A
// line is compared only as far as the longest name reaches. The pass ends early once every name
// has its block, ended.
class HeadingScan {
 public:
  // `blocks` has a record for each name of `names`, by number.
  HeadingScan(const NameSet& names, std::vector<BlockRecord>& blocks);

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

  const NameSet& names_;
  std::vector<BlockRecord>& blocks_;
  std::size_t unfound_;
  std::size_t shortest_ = SIZE_MAX;
  std::size_t longest_ = 0;
  std::array<bool, kNoChar + 1> first_chars_{};   // by first character, kNoChar too
  std::array<bool, kNoChar + 1> wanted_first_{};  // ... and "#" and CR
  std::vector<NameSet::Id> open_;
  std::uint64_t line_ = 0;
  // The line taken in pieces so far.
  std::string held_;
  std::uint64_t length_ = 0;
  unsigned first_ = kNoChar;
};

// The block of every name of `names`, by number, from one pass over the dump from where `dump`
// starts.
std::vector<BlockRecord> index_blocks(DumpReader& dump, const NameSet& names);

}  // namespace tabexport
