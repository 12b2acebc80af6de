/*
 * Stores distinct names compactly and hands out the table names of a run in order.
 * TableNames::next() reads from the file until read_ahead() is called; from then on it replays the
 * numbers that call collected, looking each up in the NameSet. A stop met during reading ahead is
 * kept and thrown after the last collected name, so callers see the same sequence either way.
 */
#include "tabexport/table_names.h"

#include <cstring>
#include <new>
#include <utility>

#include "tabexport/words.h"

namespace tabexport {

// The leading 0 gives starts_ one entry more than there are names, so the last name has an end
// too.
NameSet::NameSet() : starts_{0}, slots_(16, kNone) {}

std::uint64_t NameSet::hash(std::string_view name) {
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
  // The tail is padded with zero bytes; the size mixed in at the start tells it from a name that
  // really ends in zeros.
  if (left > 0) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, left);
    h = (h ^ chunk) * 0xBF58476D1CE4E5B9u;
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBu;
  return h ^ (h >> 32);
}

std::size_t NameSet::slot_of(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  // The probe ends because at least half of the slots are free.
  for (std::size_t slot = hash(name) & mask;; slot = (slot + 1) & mask) {
    Id id = slots_[slot];
    if (id == kNone || (*this)[id] == name) return slot;
  }
}

NameSet::Id NameSet::insert(std::string_view name) {
  std::size_t slot = slot_of(name);
  if (slots_[slot] != kNone) return slots_[slot];
  // The numbers end below kNone; a set that large would not fit in memory anyway.
  if (size() >= kNone - 1) throw std::bad_alloc();
  auto id = static_cast<Id>(size());
  arena_.insert(arena_.end(), name.begin(), name.end());
  starts_.push_back(arena_.size());
  slots_[slot] = id;
  // The ninth name makes 18 > 16 and doubles the table to 32 slots. It must already be stored, as
  // grow() rehashes names from the arena.
  if (2 * size() > slots_.size()) grow();
  return id;
}

NameSet::Id NameSet::find(std::string_view name) const {
  return slots_[slot_of(name)];
}

void NameSet::grow() {
  std::vector<Id> old = std::exchange(slots_, std::vector<Id>(2 * slots_.size(), kNone));
  const std::size_t mask = slots_.size() - 1;
  for (Id id : old) {
    if (id == kNone) continue;
    std::size_t slot = hash((*this)[id]) & mask;
    // The names are distinct, so a free slot is enough and no names are compared.
    while (slots_[slot] != kNone)
      slot = (slot + 1) & mask;
    slots_[slot] = id;
  }
}

void NameSet::shrink_to_fit() {
  arena_.shrink_to_fit();
  starts_.shrink_to_fit();
}

bool TableNames::next(std::string& name) {
  if (!read_ahead_) return read_word(tables_, kTablesFile, name);
  if (next_ < ahead_.size()) {
    name = distinct_[ahead_[next_++]];
    return true;
  }
  // The exchange clears the failure, so it is thrown once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  name.clear();
  return false;
}

const NameSet& TableNames::read_ahead(std::string_view current) {
  if (!read_ahead_) {
    read_ahead_ = true;
    // Must come before the reading, so that `current` gets number 0.
    distinct_.insert(current);
    try {
      std::string name;
      while (read_word(tables_, kTablesFile, name))
        ahead_.push_back(distinct_.insert(name));
    } catch (const common::Stop&) {
      failure_ = std::current_exception();
    }
    distinct_.shrink_to_fit();
    ahead_.shrink_to_fit();
  }
  return distinct_;
}

}  // namespace tabexport
