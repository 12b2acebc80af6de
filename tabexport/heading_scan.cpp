/*
 * Matches the dump's lines against the window's names and writes each block's place and extent
 * into its name's record. Open blocks form a chain through the records themselves: until a block
 * ends, `line_count` holds its heading's line number and `block_end` the name opened before it.
 */
#include "tabexport/heading_scan.h"

#include <algorithm>
#include <string_view>

#include "tabexport/tabexport.h"

namespace tabexport {

HeadingScan::HeadingScan(NameWindow& window) : window_(window) {
  for (NameWindow::Id id = 0; id < window.size(); ++id) {
    window.record(id).block_at = NameRecord::kNone;
    if (!window.record(id).described()) continue;  // never exported
    ++unfound_;
    std::string_view name = window[id];
    shortest_ = std::min(shortest_, name.size());
    longest_ = std::max(longest_, name.size());
    first_chars_[static_cast<unsigned char>(name.front())] = true;
  }
  wanted_first_ = first_chars_;
  wanted_first_[static_cast<unsigned char>(kEndMark)] = true;
  wanted_first_['\r'] = true;
}

void HeadingScan::piece(const char* text, std::size_t size) {
  if (first_ == kNoChar) first_ = static_cast<unsigned char>(*text);
  length_ += size;
  // One character past the longest name is enough, as `length_` counts the whole line: with a
  // longest name of 3, pieces AB and CDE hold ABCD, and length 5 rules out a match.
  if (held_.size() <= longest_) held_.append(text, std::min(size, longest_ + 1 - held_.size()));
}

bool HeadingScan::end(std::uint64_t begin, std::uint64_t next) {
  bool more = line_done(held_.data(), length_, first_, begin, next);
  held_.clear();
  length_ = 0;
  first_ = kNoChar;
  return more;
}

bool HeadingScan::line_done(const char* text, std::uint64_t length, unsigned first,
                            std::uint64_t begin, std::uint64_t next) {
  ++line_;
  if (first == static_cast<unsigned char>(kEndMark)) {
    end_open_blocks(line_, begin);
    // Tested only here, once the open blocks have ended: stopping at the last heading would leave
    // its record without a count or end.
    if (unfound_ == 0) return false;
  }
  if (length >= shortest_ && length <= longest_ && first_chars_[first]) {
    NameWindow::Id id = window_.find(std::string_view(text, static_cast<std::size_t>(length)));
    // Only the first heading line of a name is its heading.
    if (id != NameWindow::kNone) {
      NameRecord& record = window_.record(id);
      if (record.described() && !record.has_block()) {
        record.block_at = next;
        record.line_count = static_cast<std::int64_t>(line_);
        record.block_end = open_;
        open_ = id;
        --unfound_;
      }
    }
  }
  return true;
}

void HeadingScan::end_open_blocks(std::uint64_t end_line, std::uint64_t end_offset) {
  while (open_ != NameWindow::kNone) {
    NameRecord& record = window_.record(open_);
    // The link is taken before `block_end` is overwritten below.
    open_ = static_cast<NameWindow::Id>(record.block_end);
    record.line_count = static_cast<std::int64_t>(end_line) - record.line_count - 1;
    record.block_end = end_offset;
  }
}

void index_blocks(DumpReader& dump, NameWindow& window) {
  HeadingScan scan(window);
  walk_lines(dump, scan);
  scan.finish(dump.end_offset());
}

}  // namespace tabexport
