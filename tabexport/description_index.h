// The description index of DESCRIBE.IN: one pass over the file finds where the first word equal
// to each name of a window of TABLES.IN ends, so that each table's columns are read from there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

  // Where the columns of the name numbered `id` in the window, a plain identifier, begin: the
  // offset after its word, or nothing when DESCRIBE.IN has no word equal to it. A search that
  // would have stopped on its way is that stop.
  std::optional<std::uint64_t> find(NameWindow::Id id) const;

 private:
  // A word of `length` characters has ended, of which `word` holds the first ones (all of them
  // when it may be a name); true when it is the first equal to a name.
  bool word_done(std::string_view word, std::size_t length);

  NameWindow& window_;
  std::size_t longest_ = 0;
  std::size_t shortest_ = SIZE_MAX;
  std::array<bool, 256> first_chars_{};  // the first characters of the names looked for
  std::uint64_t last_char_end_ = 0;      // the offset after the last word character
  std::optional<std::string> too_long_;  // the first characters of the word that stops the pass
  std::exception_ptr failure_;
};

// A source read through a block of it kept at hand, so that going back or on within the block
// costs no read, and read at most `most` bytes at a time: a table's columns take a few hundred
// bytes, where the word reader would take a whole block of DESCRIBE.IN for every table. The
// descriptions of tables listed in the order of DESCRIBE.IN are so read in whole blocks, once.
class BlockCache : public common::Source {
 public:
  BlockCache(common::Source& source, std::size_t block_size, std::size_t most);
  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override { seek(0); }
  void seek(std::uint64_t offset) override;
  // Forgets the block and where the source stands, after the source was read by other means.
  void forget();

 private:
  static constexpr std::uint64_t kUnknown = UINT64_MAX;

  common::Source& source_;
  std::size_t block_size_;
  std::size_t most_;
  std::unique_ptr<char[]> block_;
  std::uint64_t block_at_ = 0;  // the offset of the block's first byte
  std::size_t size_ = 0;
  std::size_t pos_ = 0;          // where the next read starts in the block
  std::uint64_t source_at_ = 0;  // where the source stands, kUnknown when not known
};

}  // namespace tabexport
