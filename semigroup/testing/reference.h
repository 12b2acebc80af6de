// The run as the program's steps read literally, for the tests and the fuzz target to hold the
// program to, byte for byte and stop for stop: each record read character by character through
// the line reader into a table keyed by the letters themselves, each set judged by loops over its
// positions with a membership search, and written line by line.
#pragma once

#include <array>
#include <cstdint>

#include "common/line_reader.h"
#include "common/text_writer.h"
#include "semigroup/table.h"
#include "semigroup/verdict.h"

namespace semigroup::testing {

// One set and its operation table. Positions in `elements` count from 1 to element_count; rows
// and columns of `op_table` are the letters themselves, 'a' first.
struct Set {
  std::int16_t element_count = 0;
  std::array<unsigned char, MAX_ELEMENTS + 1> elements{};  // [0] unused
  std::array<std::array<unsigned char, kLetterCount>, kLetterCount> op_table{};

  // The entry x#y; x and y must be elements.
  unsigned char product(unsigned char x, unsigned char y) const {
    return op_table[letter_index(x)][letter_index(y)];
  }
};

// True when c is one of elements[1] to elements[element_count], searched from position 1 up.
bool is_element(const Set& set, unsigned char c);

// The three tests run over positions i, j (and k) from 1 to element_count, nested in that order;
// a test that fails stores the positions of its first failure and gives false, and one that
// holds leaves them unchanged.
bool check_closure(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos);
// Requires check_closure() to hold: the products are then table indexes.
bool check_associativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos,
                         std::int16_t& third_pos);
bool check_commutativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos);

// Runs the tests in the order closure, associativity, commutativity; the first that fails gives
// the verdict.
Witness judge(const Set& set);

// Reads a count line: the integer, then the rest of the line is skipped. A token that is no
// integer is a Stop with error 106.
std::int16_t read_count(common::LineReader& in);

// Sets set.element_count to `count` (1 to MAX_ELEMENTS, else a Stop with error 201), reads the
// element line into set.elements and skips the rest of the line. An element that is no letter
// 'a' to 'z' (a blank, a line end, the end of the text) is a Stop with error 201.
void read_elements(common::LineReader& in, std::int16_t count, Set& set);

// Reads the element_count table lines: entry c of line r is elements[r]#elements[c], any
// character at all; the rest of each line is skipped. A pair read twice keeps its last value.
void read_table(common::LineReader& in, Set& set);

// Writes the set line, the header line, the rule line, the row lines and an empty line.
void print_set(common::TextWriter& out, const Set& set);

// Judges the set (judge()) and writes the verdict line, the separator line and an empty line.
void write_verdict(common::TextWriter& out, const Set& set);

// The whole run over one input text: every set with a count of 1 or more is read, printed and
// judged; records with a count below 1 write nothing. Stops: 106 for a count that is no integer,
// 201 for a set out of range, and the sink's own. As write_set_blocks() of semigroup.h.
void write_set_blocks_literally(common::LineReader& in, common::TextWriter& out);

}  // namespace semigroup::testing
