// EXPORT.OUT's field lines: a column's name (with its length when that is shown), a blank, the
// value between double quotes and a line end, one per line of a table's block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/text_writer.h"
#include "tabexport/dump_reader.h"
#include "tabexport/tabexport.h"

namespace tabexport {

// What a field line of the column `column` of `table` begins with: the column's name, its length
// in parentheses when that is above kShownLengthAbove, a blank and the opening quote. The value
// and kFieldLineTail follow.
std::string field_line_head(const TableDescription& table, std::size_t column);
inline constexpr std::string_view kFieldLineTail = "\"\r\n";

// The field line heads of a table's columns, one after another in one buffer whose room is kept
// from one table to the next, with kSpare bytes to spare after the last.
class FieldHeads {
 public:
  void build(const TableDescription& table);
  // The head of `column`, kSpare bytes or more readable from its start.
  const char* data(std::size_t column) const { return bytes_.data() + starts_[column]; }
  std::size_t size(std::size_t column) const { return starts_[column + 1] - starts_[column]; }
  std::string_view operator[](std::size_t column) const { return {data(column), size(column)}; }
  // Every head is at most kSpare bytes long.
  bool all_short() const { return all_short_; }

 private:
  std::string bytes_;
  std::array<std::size_t, MAX_COLUMNS + 1> starts_{};
  bool all_short_ = true;
};

// EXPORT.OUT's field lines, gathered in a large buffer and handed to its writer in bulk.
class FieldOutput {
 public:
  FieldOutput(common::TextWriter& export_out, std::size_t buffer_size);

  std::size_t room() const { return buffer_size_ - used_; }
  // Where the caller writes up to room() bytes at once (and may scribble on kSpare more), then
  // reports them with added().
  char* at() { return buffer_.get() + used_; }
  void added(std::size_t size) { used_ += size; }
  // Copies `text`, handing full buffers on as it goes.
  void put(const char* text, std::size_t size);
  void put(std::string_view text) { put(text.data(), text.size()); }
  void line_finished() { finished_ = used_; }
  void flush();
  // At a stop: the finished lines still held are handed on, unless EXPORT.OUT itself failed; a
  // line cut short by the stop is not (a line too long to be held went on in parts).
  void flush_finished() noexcept;

 private:
  common::TextWriter& export_out_;
  std::size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t finished_ = 0;
  bool failed_ = false;
};

// The field lines of one table, one per line of its block, the column position cycling: a
// visitor of walk_lines().
class FieldLines {
 public:
  // `heads` are those of `table`.
  FieldLines(const TableDescription& table, const FieldHeads& heads, std::int64_t line_count,
             FieldOutput& out);

  // `text` has kSpare bytes to spare after it.
  bool whole(const char* text, std::size_t size, std::uint64_t, std::uint64_t);
  // Takes the whole lines from `p` on, their LFs from `ends`, in one loop, as whole() takes them,
  // while each is short, has no stray CR (none stands before `stray_cr`) and fits in the buffer;
  // gives the start of the first line left, whose LF `ends` still gives, or nullptr after the
  // block's last line.
  const char* whole_run(Marks& ends, const char* p, const char* stray_cr);
  // A line in pieces: its first characters are held back until they cannot be "<NULL>".
  void piece(const char* text, std::size_t size);
  bool end(std::uint64_t, std::uint64_t);

 private:
  // The size of the value of the `size` bytes at `text`: 0 for "<NULL>".
  static std::size_t value_size(const char* text, std::size_t size);
  // Puts the field line of the head of `head_size` bytes at `head` and the value at `out`, which
  // has room for it, and gives its end. With kShort (the head and the value at most kSpare bytes),
  // each goes in a fixed-size copy that the compiler does without a call, over bytes that the
  // heads, the block and the buffer have to spare.
  template <bool kShort>
  static char* put_field_line(char* out, const char* head, std::size_t head_size, const char* value,
                              std::size_t size);
  void begin_field();
  bool line_done();

  const TableDescription& table_;
  const FieldHeads& heads_;
  std::int64_t remaining_;
  FieldOutput& out_;
  std::size_t column_ = 0;
  bool begun_ = false;
  std::string held_;
};

}  // namespace tabexport
