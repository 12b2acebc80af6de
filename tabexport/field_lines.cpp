#include "tabexport/field_lines.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "common/stop.h"

namespace tabexport {

namespace {

// What a head holds besides the column's name at most: "(32767)" and a blank and a quote.
constexpr std::size_t kLongestHeadRest = 9;

void append_head(std::string& text, const TableDescription& table, std::size_t column) {
  text += table.column_names[column];
  if (table.column_lengths[column] > kShownLengthAbove) {
    char digits[8];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, table.column_lengths[column]);
    text += '(';
    text.append(digits, end);
    text += ')';
  }
  text += " \"";
}

}  // namespace

std::string field_line_head(const TableDescription& table, std::size_t column) {
  std::string head;
  append_head(head, table, column);
  return head;
}

void FieldHeads::build(const TableDescription& table) {
  const auto columns = static_cast<std::size_t>(table.column_count);
  // The room is taken at once, which a small heap can give where it could not give what
  // growing step by step takes.
  std::size_t room = kSpare;
  for (std::size_t column = 0; column < columns; ++column)
    room += table.column_names[column].size() + kLongestHeadRest;
  bytes_.clear();
  bytes_.reserve(room);
  all_short_ = true;
  for (std::size_t column = 0; column < columns; ++column) {
    starts_[column] = bytes_.size();
    append_head(bytes_, table, column);
    all_short_ = all_short_ && bytes_.size() - starts_[column] <= kSpare;
  }
  starts_[columns] = bytes_.size();
  bytes_.append(kSpare, '\0');
}

// The spare bytes are not counted as room. They take the overrun of the fixed-size copies in
// put_field_line().
FieldOutput::FieldOutput(common::TextWriter& export_out, std::size_t buffer_size)
    : export_out_(export_out), buffer_size_(buffer_size), buffer_(new char[buffer_size + kSpare]) {}

// Text larger than the room left is split: with a buffer of 8 and 5 bytes used, 10 bytes go in as
// 3, then a flush, then 7.
void FieldOutput::put(const char* text, std::size_t size) {
  while (size > 0) {
    if (used_ == buffer_size_) flush();
    std::size_t n = std::min(size, buffer_size_ - used_);
    std::memcpy(buffer_.get() + used_, text, n);
    used_ += n;
    text += n;
    size -= n;
  }
}

void FieldOutput::flush() {
  std::size_t n = used_;
  used_ = finished_ = 0;  // handed on even when the file fails, as the writer drops its text
  try {
    export_out_.put_large(std::string_view(buffer_.get(), n));
  } catch (...) {
    failed_ = true;
    throw;
  }
}

void FieldOutput::flush_finished() noexcept {
  // Cuts off the line under way, which has no tail yet.
  used_ = finished_;
  // Once a flush has failed, nothing more is offered to the writer.
  if (failed_) return;
  try {
    flush();
  } catch (...) {
    // Those lines were written before the stop under way. Their failure is kept by the files
    // that made EXPORT.OUT, which report it first; the stop under way goes on unwinding.
  }
}

FieldLines::FieldLines(const TableDescription& table, const FieldHeads& heads,
                       std::int64_t line_count, FieldOutput& out)
    : table_(table), heads_(heads), remaining_(line_count), out_(out) {}

inline std::size_t FieldLines::value_size(const char* text, std::size_t size) {
  return size == kNullValue.size() && std::memcmp(text, kNullValue.data(), kNullValue.size()) == 0
             ? 0
             : size;
}

template <bool kShort>
char* FieldLines::put_field_line(char* out, const char* head, std::size_t head_size,
                                 const char* value, std::size_t size) {
  if constexpr (kShort) {
    std::memcpy(out, head, kSpare);
    std::memcpy(out + head_size, value, kSpare);
  } else {
    std::memcpy(out, head, head_size);
    std::memcpy(out + head_size, value, size);
  }
  out += head_size + size;
  std::memcpy(out, kFieldLineTail.data(), kFieldLineTail.size());
  return out + kFieldLineTail.size();
}

bool FieldLines::whole(const char* text, std::size_t size, std::uint64_t, std::uint64_t) {
  size = value_size(text, size);
  const std::size_t head_size = heads_.size(column_);
  std::size_t line_size = head_size + size + kFieldLineTail.size();
  if (line_size > out_.room()) {
    out_.flush();
    if (line_size > out_.room()) {
      // Longer than the buffer: it goes on in parts.
      piece(text, size);
      return end(0, 0);
    }
  }
  char* at = out_.at();
  if (head_size <= kSpare && size <= kSpare) {
    put_field_line<true>(at, heads_.data(column_), head_size, text, size);
  } else {
    put_field_line<false>(at, heads_.data(column_), head_size, text, size);
  }
  out_.added(line_size);
  return line_done();
}

// One function, longer than a screen: this loop takes most of the lines of a large dump, and its
// state (the LFs, the column, the lines left) stays in registers only while it is one loop, on
// copies that no write of the output can touch.
const char* FieldLines::whole_run(Marks& ends, const char* p, const char* stray_cr) {
  if (!heads_.all_short()) return p;
  Marks lfs = ends;
  char* const out_begin = out_.at();
  char* out = out_begin;
  char* const out_end = out + out_.room();
  std::size_t column = column_;
  std::int64_t remaining = remaining_;
  const auto columns = static_cast<std::size_t>(table_.column_count);
  while (const char* lf = lfs.peek()) {
    const char* text_end = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
    if (text_end > stray_cr) break;
    auto size = static_cast<std::size_t>(text_end - p);
    if (size > kSpare) break;
    size = value_size(p, size);
    const std::size_t head_size = heads_.size(column);
    if (head_size + size + kFieldLineTail.size() > static_cast<std::size_t>(out_end - out)) {
      break;
    }
    out = put_field_line<true>(out, heads_.data(column), head_size, p, size);
    lfs.pop();
    p = lf + 1;
    if (++column == columns) column = 0;
    if (--remaining == 0) {
      p = nullptr;
      break;
    }
  }
  ends = lfs;
  out_.added(static_cast<std::size_t>(out - out_begin));
  out_.line_finished();
  column_ = column;
  remaining_ = remaining;
  return p;
}

void FieldLines::piece(const char* text, std::size_t size) {
  begin_field();
  if (held_.size() <= kNullValue.size()) {
    // Up to 7 characters are held back, one more than <NULL> has, since only then is the value
    // known not to be it. Pieces "<NU" and "LL>x" fill held_ to 7, which is written at once; later
    // pieces of the line go straight out.
    std::size_t take = std::min(size, kNullValue.size() + 1 - held_.size());
    held_.append(text, take);
    if (held_.size() <= kNullValue.size()) return;
    out_.put(held_);
    text += take;
    size -= take;
  }
  out_.put(text, size);
}

bool FieldLines::end(std::uint64_t, std::uint64_t) {
  // A line made only of CRs comes here without any piece, and its head is still to be written.
  begin_field();
  // With 7 characters held, piece() has already written them; a shorter value is still waiting
  // here.
  if (held_.size() <= kNullValue.size() && held_ != kNullValue) out_.put(held_);
  out_.put(kFieldLineTail);
  held_.clear();
  begun_ = false;
  return line_done();
}

void FieldLines::begin_field() {
  if (begun_) return;
  out_.put(heads_[column_]);
  begun_ = true;
}

bool FieldLines::line_done() {
  out_.line_finished();
  // Dump lines go through the columns in turn: with three columns, 0, 1, 2 and 0 again.
  if (++column_ == static_cast<std::size_t>(table_.column_count)) column_ = 0;
  return --remaining_ > 0;
}

}  // namespace tabexport
