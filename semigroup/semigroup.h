// The semigroup checker: reads finite sets of lower-case letters, each with the table of a binary
// operation '#', prints each set and its table, and says whether the operation makes the set a
// semigroup (closed and associative) and whether it is commutative, naming the first
// counterexample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_reader.h"
#include "common/sizes.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"

namespace semigroup {

inline constexpr std::string_view kInputName = "semigrp.in";
inline constexpr std::string_view kOutputName = "semigrp.out";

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

// The lines that the verdict step writes.
inline constexpr std::string_view kNotSemigroup = "NOT A SEMIGROUP: ";
inline constexpr std::string_view kNotAnElement = "  WHICH IS NOT AN ELEMENT OF THE SET";
inline constexpr std::string_view kNotEqual = " IS NOT EQUAL TO ";
inline constexpr std::string_view kNotCommutative = "SEMIGROUP BUT NOT COMMUTATIVE";
inline constexpr std::string_view kCommutativeSemigroup = "COMMUTATIVE SEMIGROUP";
inline constexpr std::string_view kSeparator = "------------------------------";

// One set and its operation table. Positions in `elements` count from 1 to element_count; rows
// and columns of `op_table` are the letters themselves, 'a' first.
struct Set {
  std::int16_t element_count = 0;
  std::array<unsigned char, MAX_ELEMENTS + 1> elements{};  // [0] unused
  std::array<std::array<unsigned char, kLetterCount>, kLetterCount> op_table{};
  // For each letter, the first position that holds it, 0 when it is no element; filled once per
  // set as its elements are read, so that membership is a table look-up.
  std::array<std::int16_t, kLetterCount> first_position{};

  // The entry x#y; x and y must be elements.
  unsigned char product(unsigned char x, unsigned char y) const {
    return op_table[x - kFirstLetter][y - kFirstLetter];
  }
};

// The low 16 bits of a 32-bit count, taken as signed: 65537 gives 1, 65536 gives 0.
std::int16_t narrow_count(std::int32_t value);

// True when c is one of elements[1] to elements[element_count].
bool is_element(const Set& set, unsigned char c);

// The three tests run over positions i, j (and k) from 1 to element_count, nested in that order;
// a test that fails stores the positions of its first failure and gives false, and one that
// holds leaves them unchanged.
bool check_closure(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos);
// Requires check_closure() to hold: the products are then table indexes.
bool check_associativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos,
                         std::int16_t& third_pos);
bool check_commutativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos);

enum class Verdict { kNotClosed, kNotAssociative, kNotCommutative, kCommutativeSemigroup };

// A verdict with the positions of its counterexample (0 where it has none) and, for a set that is
// not closed, the product that is no element.
struct Witness {
  Verdict verdict = Verdict::kCommutativeSemigroup;
  std::int16_t first_pos = 0;
  std::int16_t second_pos = 0;
  std::int16_t third_pos = 0;
  unsigned char product = 0;
  bool operator==(const Witness&) const = default;
};

// Runs the tests in the order closure, associativity, commutativity; the first that fails gives
// the verdict.
Witness judge(const Set& set);

// The most bytes that format_verdict() writes.
inline constexpr std::size_t MAX_VERDICT_BYTES =
    64 + kSeparator.size() + 2 * common::kLineEnd.size();

// Writes the verdict line, the separator line and an empty line at `at` and gives the end;
// `elements` points to the element at position 1.
char* format_verdict(char* at, const Witness& witness, const unsigned char* elements);

// How the tests run: the plain loops above, or by whole rows (rows.h) with 16-byte shuffles
// (SSSE3 and SSE4.1), 32-byte ones (AVX2; sets of up to 16 elements take the 16-byte rows) or,
// for the pairs of sets of more than 16 elements, 32-byte permutations (AVX-512 with its byte
// instructions; the rest as with AVX2).
enum class RowVariant { kPlain, kSse41, kAvx2, kAvx512 };

// The input is read in blocks of this many bytes.
inline constexpr std::size_t kInputBlock = common::kSizes.input_block;

// The whole run: every set with a count of 1 or more is read, printed and judged by `variant`
// (which must run on this processor); a count below 1 writes nothing. Stops: 106 for a count that
// is no integer, 201 for a set out of range, and the sink's own. `in` is read in blocks of
// `block_size` bytes, the output written a block at a time; semigroup/testing/reference.h holds
// the same run by characters.
void check_sets(common::Source& in, common::TextWriter& out, RowVariant variant,
                std::size_t block_size = kInputBlock);
// With the fastest variant this processor runs.
void check_sets(common::Source& in, common::TextWriter& out);

// The program's run: checks every set of kInputName into kOutputName and closes both. Gives
// common::kExitSuccess.
int run(common::Files& files);

}  // namespace semigroup
