// The run as the program's steps read literally, for the tests and the fuzz target to hold the
// program to, byte for byte and stop for stop: each record read character by character through
// the line reader, each set judged by the plain loops and written line by line.
#pragma once

#include <cstdint>

#include "common/line_reader.h"
#include "common/text_writer.h"
#include "semigroup/semigroup.h"

namespace semigroup::testing {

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
// 201 for a set out of range, and the sink's own. As check_sets(Source&, ...) of semigroup.h.
void check_sets(common::LineReader& in, common::TextWriter& out);

}  // namespace semigroup::testing
