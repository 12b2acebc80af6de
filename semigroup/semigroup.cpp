#include "semigroup/semigroup.h"

namespace semigroup {

namespace {

bool is_letter(unsigned char c) {
  return c >= kFirstLetter && c <= kLastLetter;
}

int letter_index(unsigned char c) {
  return c - kFirstLetter;
}

}  // namespace

std::int16_t narrow_count(std::int32_t value) {
  // Unsigned arithmetic throughout, so no step can overflow.
  std::uint16_t low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  return low < 0x8000u ? static_cast<std::int16_t>(low)
                       : static_cast<std::int16_t>(static_cast<std::int32_t>(low) - 0x10000);
}

std::int16_t read_count(common::LineReader& in) {
  std::int16_t count = narrow_count(in.read_integer());
  in.skip_line();
  return count;
}

void read_elements(common::LineReader& in, std::int16_t count, Set& set) {
  if (count < 1 || count > kMaxElements) throw common::Stop(common::kErrorRange, kPlaceCountRange);
  set.element_count = count;
  set.first_position.fill(0);
  for (std::int16_t p = 1; p <= count; ++p) {
    unsigned char c = in.read_char();
    if (!is_letter(c)) throw common::Stop(common::kErrorRange, kPlaceElementRange);
    set.elements[p] = c;
    std::int16_t& first = set.first_position[letter_index(c)];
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

bool is_element(const Set& set, unsigned char c) {
  return is_letter(c) && set.first_position[letter_index(c)] != 0;
}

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

bool check_associativity(const Set& set, std::int16_t& first_pos, std::int16_t& second_pos,
                         std::int16_t& third_pos) {
  const std::int16_t n = set.element_count;
  // The row index of each position, worked out once; every product is an element (closure
  // holds), so it too is a row index.
  std::array<std::uint8_t, kMaxElements + 1> index{};
  for (std::int16_t p = 1; p <= n; ++p)
    index[p] = static_cast<std::uint8_t>(letter_index(set.elements[p]));

  for (std::int16_t i = 1; i <= n; ++i) {
    const auto& row_x = set.op_table[index[i]];
    for (std::int16_t j = 1; j <= n; ++j) {
      const auto& row_y = set.op_table[index[j]];
      const auto& row_xy = set.op_table[letter_index(row_x[index[j]])];
      for (std::int16_t k = 1; k <= n; ++k) {
        const int z = index[k];
        // (x#y)#z against x#(y#z)
        if (row_xy[z] != row_x[letter_index(row_y[z])]) {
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
      unsigned char x = set.elements[i];
      unsigned char y = set.elements[j];
      if (set.product(y, x) != set.product(x, y)) {
        first_pos = i;
        second_pos = j;
        return false;
      }
    }
  }
  return true;
}

void write_verdict(common::TextWriter& out, const Set& set) {
  std::int16_t first_pos = 0;
  std::int16_t second_pos = 0;
  std::int16_t third_pos = 0;
  auto e = [&set](std::int16_t p) { return static_cast<char>(set.elements[p]); };

  if (!check_closure(set, first_pos, second_pos)) {
    char x = e(first_pos);
    char y = e(second_pos);
    out.put(kNotSemigroup).put(x).put('#').put(y).put(" = ");
    out.put(static_cast<char>(set.product(set.elements[first_pos], set.elements[second_pos])));
    out.put(kNotAnElement);
  } else if (!check_associativity(set, first_pos, second_pos, third_pos)) {
    char x = e(first_pos);
    char y = e(second_pos);
    char z = e(third_pos);
    out.put(kNotSemigroup).put('(').put(x).put('#').put(y).put(")#").put(z);
    out.put(kNotEqual).put(x).put("#(").put(y).put('#').put(z).put(')');
  } else if (!check_commutativity(set, first_pos, second_pos)) {
    char x = e(first_pos);
    char y = e(second_pos);
    out.put(kNotCommutative).put("  (").put(x).put('#').put(y);
    out.put(kNotEqual).put(y).put('#').put(x).put(')');
  } else {
    out.put(kCommutativeSemigroup);
  }
  out.end_line();
  out.put(kSeparator).end_line();
  out.end_line();
}

void check_sets(common::LineReader& in, common::TextWriter& out) {
  Set set;
  while (!in.at_end()) {
    std::int16_t count = read_count(in);
    if (count < 1) continue;
    read_elements(in, count, set);
    read_table(in, set);
    print_set(out, set);
    write_verdict(out, set);
  }
}

}  // namespace semigroup
