// The description index of DESCRIBE.IN: one pass over the file finds where the first word equal
// to each name of a window of TABLES.IN ends, so that each table's columns are read from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "common/stream.h"
#include "tabexport/table_names.h"

namespace tabexport {

// Where the first word of DESCRIBE.IN equal to each name stands: one pass over the file, read as
// the word reader reads it (every CR dropped, a Ctrl-Z its end, words between blanks), that ends
// where a search from the start would end for a name not in the file: at the end, at a word
// longer than MAX_WORD_BYTES, or at a failure to read.
class DescriptionIndex {
 public:
  // Reads `describe` from its start for the plain identifiers among the names of `window`, in
  // reads of `read_size` bytes, and keeps what it finds in their records.
  DescriptionIndex(common::Source& describe, NameWindow& window, std::size_t read_size);

  // Where the columns of `name`, a plain identifier, begin: the offset after its word, or nothing
  // when DESCRIBE.IN has no word equal to it. A search that would have stopped on its way is that
  // stop.
  std::optional<std::uint64_t> find(std::string_view name) const;

 private:
  // A word has ended; true when it is the first equal to a name.
  bool word_done(const std::string& word, std::size_t length);

  NameWindow& window_;
  std::size_t longest_ = 0;
  std::uint64_t last_char_end_ = 0;      // the offset after the last word character
  std::optional<std::string> too_long_;  // the first characters of the word that stops the pass
  std::exception_ptr failure_;
};

// A source read at most `most` bytes at a time: a table's columns take a few hundred bytes, where
// the word reader would read a whole block of DESCRIBE.IN for every table.
class ShortReads : public common::Source {
 public:
  ShortReads(common::Source& source, std::size_t most) : source_(source), most_(most) {}
  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override { source_.rewind(); }
  void seek(std::uint64_t offset) override { source_.seek(offset); }

 private:
  common::Source& source_;
  std::size_t most_;
};

}  // namespace tabexport
