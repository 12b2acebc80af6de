// The names of TABLES.IN: read one at a time as the main loop asks for them, until an index needs
// every name still to come; those are then read ahead and held, each distinct name once, in a
// compact set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/word_reader.h"

namespace tabexport {

// Distinct names, each numbered in the order of its first insertion: their bytes one after
// another in one arena, and an open-addressing table of their numbers, at most half full. A name
// costs its bytes, its start in the arena (8 bytes) and 8 to 16 bytes of the table.
class NameSet {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  NameSet();
  // The number of `name`, which is added when it is new.
  Id insert(std::string_view name);
  // The number of `name`, or kNone.
  Id find(std::string_view name) const;
  std::string_view operator[](Id id) const {
    return std::string_view(arena_.data() + starts_[id], starts_[id + 1] - starts_[id]);
  }
  std::size_t size() const { return starts_.size() - 1; }
  // Gives back the room held for growth.
  void shrink_to_fit();

 private:
  static std::uint64_t hash(std::string_view name);
  // The slot of `name`: the one holding its number, or the free one where it would go.
  std::size_t slot_of(std::string_view name) const;
  void grow();

  std::vector<char> arena_;
  std::vector<std::uint64_t> starts_;  // name i is arena_[starts_[i], starts_[i + 1])
  std::vector<Id> slots_;              // a power of two of them; kNone where free
};

class TableNames {
 public:
  explicit TableNames(common::WordReader& tables) : tables_(tables) {}

  // Takes the next name into `name`; false at the end of TABLES.IN. A stop met while reading
  // ahead comes from here, where reading the file would have met it.
  bool next(std::string& name);
  // Reads every name still to come (the first call only) and gives the distinct names of the
  // rest of the run: `current`, the name whose turn it is (number 0), and those read ahead.
  const NameSet& read_ahead(std::string_view current);

 private:
  common::WordReader& tables_;
  bool read_ahead_ = false;
  NameSet distinct_;
  std::vector<NameSet::Id> ahead_;  // the names read ahead, in order
  std::size_t next_ = 0;
  std::exception_ptr failure_;  // the stop that ended reading ahead, if any
};

}  // namespace tabexport
