// The records of semigrp.in read by the same text rules as common::LineReader, from large blocks
// of its own, so that a record whose lines lie in the block whole is taken from it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/stream.h"
#include "semigroup/rows.h"

namespace semigroup {

class SetReader {
 public:
  // Reads `source` in blocks of `block_size` bytes.
  SetReader(common::Source& source, std::size_t block_size);

  // True when no character is left or the next one is Ctrl-Z.
  bool at_end() { return !more() || block_[pos_] == common::kCtrlZ; }
  // The count line, as read_count() reads it.
  std::int16_t read_count();
  // The element line and the table lines of a set of `count` elements (1 to MAX_ELEMENTS), as
  // read_elements() and read_table() read them, into `table`: a Stop with error 201 for an
  // element that is no letter.
  void read_set(int count, PositionTable& table) {
    // The element line and the table lines, each with room for a short tail of ignored
    // characters.
    const std::size_t n = static_cast<std::size_t>(count);
    keep((n + 1) * (n + 2) + 16 * (n + 1));
    if (!take_set(count, table)) read_set_by_characters(count, table);
  }

 private:
  // Past the end of the block, room for a row read whole.
  static constexpr std::size_t kSlack = kRowBytes;

  // The bytes after the text in the block, which a row read whole may take, are given a value.
  void clear_slack() { std::memset(block_.get() + len_, 0, kSlack); }
  bool more() { return pos_ < len_ || fill(); }
  // Reads the next block, when every byte of this one is taken.
  bool fill();
  // Makes `bytes` bytes from the position on lie in the block, as far as the block and the source
  // allow.
  void keep(std::size_t bytes) {
    bytes = bytes < block_size_ ? bytes : block_size_;
    if (len_ - pos_ < bytes && !ended_) fill_to(bytes);
  }
  // Moves what is left of the block to its start and reads until `bytes` bytes are there, or the
  // source ends.
  void fill_to(std::size_t bytes);

  unsigned char read_char();
  void skip_line();
  std::int32_t read_integer();
  // The record from the block at once; false, with nothing taken, when it does not lie there whole.
  bool take_set(int count, PositionTable& table);
  void read_set_by_characters(int count, PositionTable& table);

  common::Source& source_;
  std::size_t block_size_;
  std::unique_ptr<unsigned char[]> block_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;  // the source is exhausted
};

}  // namespace semigroup
