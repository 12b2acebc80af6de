// The records of semigrp.in read by common::LineReader, a record whose lines lie in its block whole
// taken from there at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/line_reader.h"
#include "common/stream.h"
#include "semigroup/table.h"

namespace semigroup {

// The low 16 bits of a 32-bit count, taken as signed: 65537 gives 1, 65536 gives 0.
std::int16_t narrow_count(std::int32_t value);

class RecordReader {
 public:
  // Reads `source` in blocks of `block_size` bytes.
  RecordReader(common::Source& source, std::size_t block_size)
      : reader_(source, block_size, kSlack) {}

  // True when no character is left or the next one is Ctrl-Z.
  bool at_end() { return reader_.at_end(); }
  // The count line: its integer by narrow_count() (a Stop with error 106 for a token that is
  // no integer), then the rest of the line skipped.
  std::int16_t read_count();
  // The element line and the table lines of a set of `count` elements (1 to MAX_ELEMENTS) into
  // `table`, character by character and the rest of each line skipped: a Stop with error 201 for
  // an element that is no letter, with nothing after it read.
  void read_set(int count, PositionTable& table) {
    // The element line and the table lines, each with room for a short tail of ignored
    // characters.
    const std::size_t n = static_cast<std::size_t>(count);
    reader_.keep((n + 1) * (n + 2) + 16 * (n + 1));
    if (!take_set(count, table)) read_set_by_characters(count, table);
  }

 private:
  // Past the end of the block, room for a row read whole.
  static constexpr std::size_t kSlack = kRowBytes;

  // The record from the block at once; false, with nothing taken, when it does not lie there whole.
  bool take_set(int count, PositionTable& table);
  void read_set_by_characters(int count, PositionTable& table);

  common::LineReader reader_;
};

}  // namespace semigroup
