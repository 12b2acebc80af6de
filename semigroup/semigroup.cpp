#include "semigroup/semigroup.h"

#include <cstring>
#include <memory>

#include "common/sizes.h"
#include "semigroup/rows.h"
#include "semigroup/set_reader.h"

namespace semigroup {

std::int16_t narrow_count(std::int32_t value) {
  // Unsigned arithmetic throughout, so no step can overflow.
  std::uint16_t low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  return low < 0x8000u ? static_cast<std::int16_t>(low)
                       : static_cast<std::int16_t>(static_cast<std::int32_t>(low) - 0x10000);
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
  std::array<std::uint8_t, MAX_ELEMENTS + 1> index{};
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

namespace {

char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The longest verdict line, closure's, and its line end fit in MAX_VERDICT_BYTES with the rest.
static_assert(kNotSemigroup.size() + 3 + 3 + 1 + kNotAnElement.size() + 2 <= 64);
static_assert(kNotCommutative.size() + 6 + kNotEqual.size() + 4 + 2 <= 64);

}  // namespace

char* format_verdict(char* at, const Witness& witness, const unsigned char* elements) {
  auto e = [elements](std::int16_t p) { return static_cast<char>(elements[p - 1]); };
  switch (witness.verdict) {
    case Verdict::kNotClosed: {
      at = put_text(at, kNotSemigroup);
      const char line[] = {e(witness.first_pos),
                           '#',
                           e(witness.second_pos),
                           ' ',
                           '=',
                           ' ',
                           static_cast<char>(witness.product)};
      at = put_text(at, std::string_view(line, sizeof line));
      at = put_text(at, kNotAnElement);
      break;
    }
    case Verdict::kNotAssociative: {
      const char x = e(witness.first_pos);
      const char y = e(witness.second_pos);
      const char z = e(witness.third_pos);
      at = put_text(at, kNotSemigroup);
      const char left[] = {'(', x, '#', y, ')', '#', z};
      at = put_text(at, std::string_view(left, sizeof left));
      at = put_text(at, kNotEqual);
      const char right[] = {x, '#', '(', y, '#', z, ')'};
      at = put_text(at, std::string_view(right, sizeof right));
      break;
    }
    case Verdict::kNotCommutative: {
      const char x = e(witness.first_pos);
      const char y = e(witness.second_pos);
      at = put_text(at, kNotCommutative);
      const char left[] = {' ', ' ', '(', x, '#', y};
      at = put_text(at, std::string_view(left, sizeof left));
      at = put_text(at, kNotEqual);
      const char right[] = {y, '#', x, ')'};
      at = put_text(at, std::string_view(right, sizeof right));
      break;
    }
    case Verdict::kCommutativeSemigroup:
      at = put_text(at, kCommutativeSemigroup);
      break;
  }
  at = put_text(at, common::kLineEnd);
  at = put_text(at, kSeparator);
  at = put_text(at, common::kLineEnd);
  return put_text(at, common::kLineEnd);
}

}  // namespace semigroup

namespace semigroup {

namespace {

// The most bytes that one set's block takes: the set line, the header and rule lines, the row
// lines, the empty line and the verdict's three, and a whole row written past the end.
constexpr std::size_t MAX_BLOCK_BYTES = (5 + 2 * MAX_ELEMENTS + 2) + 2 * (3 + MAX_ELEMENTS + 2) +
                                        MAX_ELEMENTS * (3 + MAX_ELEMENTS + 2) + 2 +
                                        MAX_VERDICT_BYTES + kRowBytes;
// Blocks are gathered into pieces of at least this many bytes, each handed to the writer whole.
constexpr std::size_t kOutputPiece = common::kSizes.output_piece;

char* end_line(char* at) {
  return put_text(at, common::kLineEnd);
}

// Writes the set line, the header and rule lines, the row lines and the empty line at `at` and
// gives the end; writes up to kRowBytes bytes past it.
char* format_set(char* at, const PositionTable& table) {
  const int n = table.element_count;
  at = put_text(at, "S = {");
  for (int p = 0; p < n; ++p) {
    at[2 * p] = static_cast<char>(table.elements[p]);
    at[2 * p + 1] = ',';
  }
  at += 2 * n - 1;
  *at++ = '}';
  at = end_line(at);
  at = put_text(at, " #|");
  std::memcpy(at, table.elements, kRowBytes);
  at = end_line(at + n);
  at = put_text(at, " -+");
  std::memset(at, '-', kRowBytes);
  at = end_line(at + n);
  for (int r = 0; r < n; ++r) {
    at[0] = ' ';
    at[1] = static_cast<char>(table.elements[r]);
    at[2] = '|';
    std::memcpy(at + 3, table.entries[r], kRowBytes);
    at = end_line(at + 3 + n);
  }
  return end_line(at);
}

}  // namespace

void check_sets(common::Source& in, common::TextWriter& out, RowVariant variant,
                std::size_t block_size) {
  SetReader reader(in, block_size);
  std::unique_ptr<char[]> piece(new char[kOutputPiece + MAX_BLOCK_BYTES]);
  std::size_t used = 0;
  PositionTable table;
  Witness witness;
  try {
    while (!reader.at_end()) {
      const std::int16_t count = reader.read_count();
      if (count < 1) continue;
      if (count > MAX_ELEMENTS) throw common::Stop(common::kErrorRange, kPlaceCountRange);
      reader.read_set(count, table);
      char* at = format_set(piece.get() + used, table);
      judge(table, variant, witness);
      at = format_verdict(at, witness, table.elements);
      used = static_cast<std::size_t>(at - piece.get());
      if (used >= kOutputPiece) {
        out.put_large(std::string_view(piece.get(), used));
        used = 0;
      }
    }
  } catch (...) {
    // The finished blocks go to the writer before the stop, as they would one by one.
    out.put_large(std::string_view(piece.get(), used));
    throw;
  }
  out.put_large(std::string_view(piece.get(), used));
}

void check_sets(common::Source& in, common::TextWriter& out) {
  check_sets(in, out, fastest_variant());
}

int run(common::Files& files) {
  std::unique_ptr<common::Source> input = files.open_input(kInputName);
  std::unique_ptr<common::Sink> output = files.create_output(kOutputName);
  // Declared after the sink, so that on a stop it writes out its buffer before the file closes.
  common::TextWriter writer(*output);
  check_sets(*input, writer);
  input->close();
  writer.close();
  return common::kExitSuccess;
}

}  // namespace semigroup
