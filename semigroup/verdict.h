// The verdict on a set, with the positions of its counterexample, and the three lines that close
// the set's block in semigrp.out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text_writer.h"

namespace semigroup {

inline constexpr std::string_view kNotSemigroup = "NOT A SEMIGROUP: ";
inline constexpr std::string_view kNotAnElement = "  WHICH IS NOT AN ELEMENT OF THE SET";
inline constexpr std::string_view kNotEqual = " IS NOT EQUAL TO ";
inline constexpr std::string_view kNotCommutative = "SEMIGROUP BUT NOT COMMUTATIVE";
inline constexpr std::string_view kCommutativeSemigroup = "COMMUTATIVE SEMIGROUP";
inline constexpr std::string_view kSeparator = "------------------------------";

enum class Verdict { kNotClosed, kNotAssociative, kNotCommutative, kCommutativeSemigroup };

// The tests run over positions i, j (and k) from 1 to element_count, nested in that order, in the
// order closure, associativity, commutativity; the first failure of the first test that fails
// gives the verdict and its positions (0 where it has none) and, for a set that is not closed,
// the product that is no element.
struct Witness {
  Verdict verdict = Verdict::kCommutativeSemigroup;
  std::int16_t first_pos = 0;
  std::int16_t second_pos = 0;
  std::int16_t third_pos = 0;
  unsigned char product = 0;
  bool operator==(const Witness&) const = default;
};

// The verdict and the pair of positions i, j (from 0) of its counterexample.
inline void set_witness(Witness& witness, Verdict verdict, int i, int j) {
  witness.verdict = verdict;
  witness.first_pos = static_cast<std::int16_t>(i + 1);
  witness.second_pos = static_cast<std::int16_t>(j + 1);
}

// Copies `text` to `at` and gives the end of the copy.
inline char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The most bytes that format_verdict() writes.
inline constexpr std::size_t MAX_VERDICT_BYTES =
    64 + kSeparator.size() + 2 * common::kLineEnd.size();

// Writes the verdict line, the separator line and an empty line at `at` and gives the end;
// `elements` points to the element at position 1.
char* format_verdict(char* at, const Witness& witness, const unsigned char* elements);

}  // namespace semigroup
