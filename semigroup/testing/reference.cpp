/*
 * Reads sets one after another, prints each as a table and judges it by trying the definitions
 * directly on letters. Positions count from 1, while the operation table is indexed by letter, so
 * a product is looked up by its two letters and not by where they stand. The main loop fills one
 * Set per record, prints it, then writes the verdict; a Stop from reading leaves through the loop
 * and ends the run.
 */
#include "semigroup/testing/reference.h"

#include <string_view>

#include "common/stop.h"
#include "semigroup/record_reader.h"

namespace semigroup::testing {

bool is_element(const Set& set, unsigned char c) {
  for (std::int16_t p = 1; p <= set.element_count; ++p) {
    if (set.elements[p] == c) return true;
  }
  return false;
}

// Positions are tried in row order, so the first failure is the one reported: for ab with rows ac
// and bb, a#b = c gives 1 and 2. The outputs stay untouched when the set is closed.
bool check_closure(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos) {
  const std::int16_t n = set.element_count;
  for (std::int16_t i = 1; i <= n; ++i) {
    for (std::int16_t j = 1; j <= n; ++j) {
      if (!is_element(set, set.product(set.elements[i], set.elements[j]))) {
        first_pos = i;
        second_pos = j;
        return false;
      }
    }
  }
  return true;
}

// For ab with rows ba and aa, the triple a, a, b is the first to fail: (a#a)#b = b#b = a, but
// a#(a#b) = a#a = b, so the positions are 1, 1, 2.
bool check_associativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos,
                         std::int16_t& third_pos) {
  const std::int16_t n = set.element_count;
  for (std::int16_t i = 1; i <= n; ++i) {
    for (std::int16_t j = 1; j <= n; ++j) {
      for (std::int16_t k = 1; k <= n; ++k) {
        const unsigned char x = set.elements[i];
        const unsigned char y = set.elements[j];
        const unsigned char z = set.elements[k];
        if (set.product(set.product(x, y), z) != set.product(x, set.product(y, z))) {
          first_pos = i;
          second_pos = j;
          third_pos = k;
          return false;
        }
      }
    }
  }
  return true;
}

bool check_commutativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos) {
  const std::int16_t n = set.element_count;
  for (std::int16_t i = 1; i <= n; ++i) {
    for (std::int16_t j = 1; j <= n; ++j) {
      const unsigned char x = set.elements[i];
      const unsigned char y = set.elements[j];
      // A reported pair has i < j, because equal positions compare a product with itself and a
      // pair with j < i was met earlier the other way round.
      if (set.product(y, x) != set.product(x, y)) {
        first_pos = i;
        second_pos = j;
        return false;
      }
    }
  }
  return true;
}

// Closure must come first: the associativity check feeds products back in as operands, and only a
// closed set guarantees that these are elements with a filled table cell.
Witness judge(const Set& set) {
  Witness witness;
  if (!check_closure(set, witness.first_pos, witness.second_pos)) {
    witness.verdict = Verdict::kNotClosed;
    witness.product =
        set.product(set.elements[witness.first_pos], set.elements[witness.second_pos]);
  } else if (!check_associativity(set, witness.first_pos, witness.second_pos, witness.third_pos)) {
    witness.verdict = Verdict::kNotAssociative;
  } else if (!check_commutativity(set, witness.first_pos, witness.second_pos)) {
    witness.verdict = Verdict::kNotCommutative;
  }
  return witness;
}

std::int16_t read_count(common::LineReader& in) {
  std::int16_t count = narrow_count(in.read_integer());
  in.skip_line();
  return count;
}

void read_elements(common::LineReader& in, std::int16_t count, Set& set) {
  // Checked before anything is stored, since the count bounds the loops over positions.
  if (count < 1 || count > MAX_ELEMENTS) throw common::Stop(common::kErrorRange, kPlaceCountRange);
  set.element_count = count;
  for (std::int16_t p = 1; p <= count; ++p) {
    unsigned char c = in.read_char();
    if (!is_letter(c)) throw common::Stop(common::kErrorRange, kPlaceElementRange);
    set.elements[p] = c;
  }
  in.skip_line();
}

void read_table(common::LineReader& in, Set& set) {
  const std::int16_t n = set.element_count;
  for (std::int16_t r = 1; r <= n; ++r) {
    auto& row = set.op_table[letter_index(set.elements[r])];
    // Characters are stored unchecked; one that is no element shows up later as a closure failure.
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
  // Slot 0 holds no element, so the letters are passed from position 1 on.
  char* end = format_verdict(text, judge(set), set.elements.data() + 1);
  out.put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void write_set_blocks_literally(common::LineReader& in, common::TextWriter& out) {
  // Reused for all records: old table cells may remain, but each pair of current elements is
  // overwritten before it is looked up.
  Set set;
  while (!in.at_end()) {
    std::int16_t count = read_count(in);
    // Only the count line has been taken here, so the next line is read as a new count.
    if (count < 1) continue;
    read_elements(in, count, set);
    read_table(in, set);
    print_set(out, set);
    write_verdict(out, set);
  }
}

}  // namespace semigroup::testing
