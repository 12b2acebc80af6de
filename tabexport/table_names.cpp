#include "tabexport/table_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "tabexport/words.h"

namespace tabexport {

namespace {

// The slots of a window's first table.
constexpr std::size_t kFirstTableSize = 16;

}  // namespace

NameWindow::NameWindow(std::size_t pool_bytes) {
  // The table takes at most a quarter of the pool; every pool holds the table, the first name's
  // number and its entry. Offsets in the pool are 32-bit.
  pool_bytes = std::min<std::size_t>(pool_bytes, UINT32_MAX / 2);
  table_room_ = std::bit_floor(std::max<std::size_t>(pool_bytes / (4 * sizeof(Id)), 2));
  order_begin_ = table_room_ * sizeof(Id);
  pool_bytes_ = (std::max(pool_bytes, order_begin_ + sizeof(Id) + sizeof(Entry)) + 7) / 8 * 8;
  pool_.reset(new std::uint64_t[pool_bytes_ / 8]);
  clear();
}

void NameWindow::clear() {
  table_size_ = std::min(kFirstTableSize, table_room_);
  std::memset(bytes(), 0xFF, table_size_ * sizeof(Id));
  order_end_ = order_begin_;
  size_ = count_ = 0;
  outside_.clear();
}

std::uint64_t NameWindow::hash(std::string_view name) {
  // Eight bytes at a time, each step mixed by a multiplication; the last one finishes the mix.
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ name.size();
  const char* p = name.data();
  std::size_t left = name.size();
  for (; left >= 8; left -= 8, p += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  if (left > 0) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, left);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9u;
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBu;
  return h ^ (h >> 32);
}

std::size_t NameWindow::slot_of(std::string_view name) const {
  const std::size_t mask = table_size_ - 1;
  for (std::size_t slot = hash(name) & mask;; slot = (slot + 1) & mask) {
    Id id = load_id(slot * sizeof(Id));
    if (id == kNone || (*this)[id] == name) return slot;
  }
}

bool NameWindow::add(std::string_view name) {
  const std::size_t slot = slot_of(name);
  Id id = load_id(slot * sizeof(Id));
  const std::size_t room = pool_bytes_ - size_ * sizeof(Entry) - order_end_;
  if (id != kNone) {
    if (room < sizeof(Id)) return false;
    store_id(order_end_, id);
    order_end_ += sizeof(Id);
    ++count_;
    return true;
  }
  const std::size_t need = sizeof(Id) + sizeof(Entry) + name.size();
  if (count_ > 0 && (need > room || 2 * (size_ + 1) > table_room_)) return false;
  id = static_cast<Id>(size_);
  Entry* added = new (bytes() + entry_at(id)) Entry{};
  store_id(order_end_, id);
  order_end_ += sizeof(Id);
  if (need <= room) {
    std::memcpy(bytes() + order_end_, name.data(), name.size());
    added->start = static_cast<std::uint32_t>(order_end_);
    order_end_ += name.size();
  } else {
    outside_.assign(name);
    added->start = kOutside;
  }
  added->size = static_cast<std::uint32_t>(name.size());
  store_id(slot * sizeof(Id), id);
  ++size_;
  ++count_;
  if (2 * size_ > table_size_) grow_table();
  return true;
}

NameWindow::Id NameWindow::find(std::string_view name) const {
  return load_id(slot_of(name) * sizeof(Id));
}

std::string_view NameWindow::operator[](Id id) const {
  const Entry& e = entry(id);
  if (e.start == kOutside) return outside_;
  return std::string_view(bytes() + e.start, e.size);
}

NameWindow::Id NameWindow::take(std::size_t& at) const {
  Id id = load_id(at);
  at += sizeof(Id);
  const Entry& e = entry(id);
  if (e.start == at) at += e.size;
  return id;
}

void NameWindow::grow_table() {
  table_size_ *= 2;
  std::memset(bytes(), 0xFF, table_size_ * sizeof(Id));
  const std::size_t mask = table_size_ - 1;
  for (Id id = 0; id < size_; ++id) {
    std::size_t slot = hash((*this)[id]) & mask;
    while (load_id(slot * sizeof(Id)) != kNone)
      slot = (slot + 1) & mask;
    store_id(slot * sizeof(Id), id);
  }
}

bool TableNames::next(std::string& name) {
  if (in_window_ && left_ > 0) {
    --left_;
    current_ = window_->take(at_);
    name = (*window_)[current_];
    return true;
  }
  in_window_ = false;
  if (has_after_) {
    has_after_ = false;
    name.swap(after_);
    return true;
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (ended_) {
    name.clear();
    return false;
  }
  return read_word(tables_, kTablesFile, name);
}

void TableNames::read_ahead(std::string_view current) {
  if (!window_) window_ = std::make_unique<NameWindow>(window_bytes_);
  window_->clear();
  window_->add(current);
  at_ = window_->begin();
  current_ = window_->take(at_);
  left_ = 0;
  in_window_ = true;
  ++windows_;
  try {
    while (window_->count() < window_names_) {
      if (!read_word(tables_, kTablesFile, word_)) {
        ended_ = true;
        break;
      }
      if (!window_->add(word_)) {
        after_.swap(word_);
        has_after_ = true;
        break;
      }
      ++left_;
    }
  } catch (const common::Stop&) {
    failure_ = std::current_exception();
  }
}

}  // namespace tabexport
