// One set of semigrp.in as the reader leaves it and every variant of the tests reads it: its
// elements and its table by positions, with the limits they are held to.
#pragma once

#include <cstdint>

#include "common/stop.h"

namespace semigroup {

// A set has at most this many elements, each a letter from kFirstLetter to kLastLetter.
inline constexpr int MAX_ELEMENTS = 26;
inline constexpr unsigned char kFirstLetter = 'a';
inline constexpr unsigned char kLastLetter = 'z';
inline constexpr int kLetterCount = kLastLetter - kFirstLetter + 1;

inline bool is_letter(unsigned char c) {
  return c >= kFirstLetter && c <= kLastLetter;
}
inline int letter_index(unsigned char c) {
  return c - kFirstLetter;
}

// Run-time stops of the checker's own range checks (error 201): a count above MAX_ELEMENTS, and
// an element that is no letter from kFirstLetter to kLastLetter.
inline constexpr common::Place kPlaceCountRange{common::kSegmentProgram, 0x0001};
inline constexpr common::Place kPlaceElementRange{common::kSegmentProgram, 0x0002};

// Bytes per row: room for MAX_ELEMENTS entries and a whole vector of two 16-byte halves.
inline constexpr int kRowBytes = 32;

// A set as read, by positions counted from 0: entry [r][c] is elements[r]#elements[c] as the row
// lines print it (with repeated letters, the value kept for that pair of letters, so that every
// position of a letter has the same row and column). Bytes past element_count in a row are of no
// meaning.
struct PositionTable {
  int element_count = 0;
  alignas(kRowBytes) unsigned char elements[kRowBytes]{};
  // For each letter from kFirstLetter, its first position plus 1; 0 for a letter that is no
  // element and for the bytes after the kLetterCount letters.
  alignas(kRowBytes) std::uint8_t first_position[kRowBytes]{};
  // Bit p set when position p (from 0) holds the first of its letter.
  std::uint32_t first_positions = 0;
  alignas(kRowBytes) unsigned char entries[MAX_ELEMENTS][kRowBytes]{};
};

}  // namespace semigroup
