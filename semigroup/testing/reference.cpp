/*
 * Reads sets from an input text character by character, prints each operation table and writes the
 * verdict on it. check_sets() fixes the order: the count sizes the set, the elements give the
 * letters that key the table's rows and columns, and printing and judging need both. One Set
 * serves the whole run, so each record has to overwrite what the one before it left.
 */
#include "semigroup/testing/reference.h"

namespace semigroup::testing {

std::int16_t read_count(common::LineReader& in) {
  std::int16_t count = narrow_count(in.read_integer());
  in.skip_line();
  return count;
}

void read_elements(common::LineReader& in, std::int16_t count, Set& set) {
  // Checked before anything in the set changes, so the loops over 1 to element_count stay within
  // its arrays.
  if (count < 1 || count > MAX_ELEMENTS) throw common::Stop(common::kErrorRange, kPlaceCountRange);
  set.element_count = count;
  // Positions start at 1, so 0 can mean that a letter is not in the set; without the fill, letters
  // of the previous set would still count.
  set.first_position.fill(0);
  for (std::int16_t p = 1; p <= count; ++p) {
    unsigned char c = in.read_char();
    if (!is_letter(c)) throw common::Stop(common::kErrorRange, kPlaceElementRange);
    set.elements[p] = c;
    std::int16_t& first = set.first_position[letter_index(c)];
    // A repeated letter keeps its first place: the line "aba" gives a position 1 and b position 2.
    if (first == 0) first = p;
  }
  in.skip_line();
}

void read_table(common::LineReader& in, Set& set) {
  const std::int16_t n = set.element_count;
  for (std::int16_t r = 1; r <= n; ++r) {
    auto& row = set.op_table[letter_index(set.elements[r])];
    for (std::int16_t c = 1; c <= n; ++c)
      row[letter_index(set.elements[c])] = in.read_char();
    in.skip_line();
  }
}

void print_set(common::TextWriter& out, const Set& set) {
  const std::int16_t n = set.element_count;
  out.put("S = {");
  for (std::int16_t p = 1; p <= n; ++p) {
    if (p > 1) out.put(',');
    out.put(static_cast<char>(set.elements[p]));
  }
  out.put('}').end_line();

  out.put(" #|");
  for (std::int16_t p = 1; p <= n; ++p)
    out.put(static_cast<char>(set.elements[p]));
  out.end_line();

  out.put(" -+");
  for (std::int16_t p = 1; p <= n; ++p)
    out.put('-');
  out.end_line();

  for (std::int16_t r = 1; r <= n; ++r) {
    unsigned char x = set.elements[r];
    out.put(' ').put(static_cast<char>(x)).put('|');
    for (std::int16_t c = 1; c <= n; ++c)
      out.put(static_cast<char>(set.product(x, set.elements[c])));
    out.end_line();
  }
  out.end_line();
}

void write_verdict(common::TextWriter& out, const Set& set) {
  char text[MAX_VERDICT_BYTES];
  // Slot 0 of elements is unused, hence the + 1. The verdict's length comes from the returned end,
  // not from a terminator.
  char* end = format_verdict(text, judge(set), set.elements.data() + 1);
  out.put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void check_sets(common::LineReader& in, common::TextWriter& out) {
  Set set;
  while (!in.at_end()) {
    std::int16_t count = read_count(in);
    // Only the count line has been consumed here, so the next line is read as a count.
    if (count < 1) continue;
    read_elements(in, count, set);
    read_table(in, set);
    print_set(out, set);
    write_verdict(out, set);
  }
}

}  // namespace semigroup::testing
