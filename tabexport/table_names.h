// The names of TABLES.IN: read one at a time as the main loop asks for them, until a turn needs
// the names to come for a scan of DESCRIBE.IN and of DISPATCH.IN. From that turn's name on, as
// many names as a window of fixed size holds are read ahead, each distinct name held once with
// what the scans find for it, and served from there; the turn after the window starts the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "common/word_reader.h"

namespace tabexport {

// What the scans of a window find for one of its names.
struct NameRecord {
  static constexpr std::uint64_t kNone = UINT64_MAX;
  static constexpr std::uint64_t kNotLookedFor = kNone - 1;
  // DESCRIBE.IN: the offset after the first word equal to the name; kNone when there is none,
  // kNotLookedFor for a name that is no plain identifier.
  std::uint64_t columns_at = kNone;
  // DISPATCH.IN: the offset of the block's first line, and its number of lines. While the block
  // is open, line_count is its heading's line number, and next_open the block opened before it.
  std::uint64_t block_at = kNone;
  std::int64_t line_count = 0;
  std::uint64_t next_open = 0;
  bool described() const { return columns_at < kNotLookedFor; }
  bool has_block() const { return block_at != kNone; }
};

// The names of a window in their order, the distinct ones numbered in the order of their first
// coming, with a record each, all in one pool whose size is fixed when the window is made: an
// open-addressing table of the numbers (at most half full) at its front, then the names in their
// order (a 4-byte number each, and a new name's bytes after it), and the records from its end.
// A distinct name costs its bytes and 44 more, a repeat 4.
class NameWindow {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  explicit NameWindow(std::size_t pool_bytes);

  // Empties the window.
  void clear();
  // Adds `name` after the window's names; false, with nothing changed, when the pool has no room
  // for it. The first name always has room.
  bool add(std::string_view name);
  // The number of `name`, or kNone.
  Id find(std::string_view name) const;
  std::string_view operator[](Id id) const;
  NameRecord& record(Id id) { return entry(id).record; }
  const NameRecord& record(Id id) const { return entry(id).record; }
  // The distinct names.
  std::size_t size() const { return size_; }
  // The names, repeats included.
  std::size_t count() const { return count_; }
  // Where the first name stands in the window's order.
  std::size_t begin() const { return order_begin_; }
  // The number of the name that stands at `at` in the window's order, and moves `at` to the next.
  Id take(std::size_t& at) const;

 private:
  struct Entry {
    NameRecord record;
    std::uint32_t start;  // of its bytes in the pool; kOutside for the first name, when
    std::uint32_t size;   // its bytes are larger than the pool
  };
  static constexpr std::uint32_t kOutside = UINT32_MAX;

  static std::uint64_t hash(std::string_view name);
  // The slot of `name`: the one holding its number, or the free one where it would go.
  std::size_t slot_of(std::string_view name) const;
  // Entry `id` lies at this offset of the pool, below the one before it.
  std::size_t entry_at(Id id) const { return pool_bytes_ - (std::size_t{id} + 1) * sizeof(Entry); }
  Entry& entry(Id id) { return *std::launder(reinterpret_cast<Entry*>(bytes() + entry_at(id))); }
  const Entry& entry(Id id) const {
    return *std::launder(reinterpret_cast<const Entry*>(bytes() + entry_at(id)));
  }
  char* bytes() const { return reinterpret_cast<char*>(pool_.get()); }
  Id load_id(std::size_t at) const {
    Id id;
    std::memcpy(&id, bytes() + at, sizeof id);
    return id;
  }
  void store_id(std::size_t at, Id id) { std::memcpy(bytes() + at, &id, sizeof id); }
  // Doubles the table in use and puts every number in it again.
  void grow_table();

  std::size_t pool_bytes_;  // a multiple of 8
  std::unique_ptr<std::uint64_t[]> pool_;
  std::size_t table_room_;  // the slots the pool holds: a power of two
  std::size_t table_size_;  // the slots in use: a power of two
  std::size_t order_begin_;
  std::size_t order_end_;  // where the next name goes
  std::size_t size_ = 0;
  std::size_t count_ = 0;
  std::string outside_;  // the bytes of a first name too large for the pool
};

class TableNames {
 public:
  // A window holds as many names as `window_bytes` hold, `window_names` at most.
  TableNames(common::WordReader& tables, std::size_t window_bytes, std::size_t window_names)
      : tables_(tables), window_bytes_(window_bytes), window_names_(window_names) {}

  // Takes the next name into `name`; false at the end of TABLES.IN. A stop met while reading
  // ahead comes from here, where reading the file would have met it.
  bool next(std::string& name);
  // Whether the name of the turn is in the window, whose scans then serve it.
  bool in_window() const { return in_window_; }
  // The number in the window of the name of the turn, while in_window().
  NameWindow::Id current() const { return current_; }
  // Starts a window: `current`, the name of the turn (number 0), then the names after it, as many
  // as the window holds.
  void read_ahead(std::string_view current);
  NameWindow& window() { return *window_; }
  // Counts the windows, so that what was found for the last can be told from what is to be found.
  std::uint64_t window_number() const { return windows_; }

 private:
  common::WordReader& tables_;
  std::size_t window_bytes_;
  std::size_t window_names_;
  std::unique_ptr<NameWindow> window_;  // made for the first window, used for every one
  std::uint64_t windows_ = 0;
  bool in_window_ = false;
  std::size_t at_ = 0;    // where the next name of the window starts
  std::size_t left_ = 0;  // the names of the window still to come
  NameWindow::Id current_ = NameWindow::kNone;
  // The name after the window, read when the window was full, and whether there is one.
  std::string after_;
  bool has_after_ = false;
  bool ended_ = false;          // TABLES.IN was read to its end while reading ahead
  std::exception_ptr failure_;  // the stop that ended reading ahead, if any
  std::string word_;
};

}  // namespace tabexport
