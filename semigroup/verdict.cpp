/*
 * Turns a witness into the text that closes a set's block, appending each part to the caller's
 * buffer through put_text(), whose returned end is where the next part starts. The verdict picks
 * the first line; the ending is shared.
 */
#include "semigroup/verdict.h"

namespace semigroup {

// The longest verdict line, closure's, and its line end fit in MAX_VERDICT_BYTES with the rest.
static_assert(kNotSemigroup.size() + 3 + 3 + 1 + kNotAnElement.size() + 2 <= 64);
// 29 + 6 + 17 + 4 + 2 = 58 bytes, within the 64.
static_assert(kNotCommutative.size() + 6 + kNotEqual.size() + 4 + 2 <= 64);

char* format_verdict(char* at, const Witness& witness, const unsigned char* elements) {
  // Positions count from 1, so an unused position, left 0, must not be passed here.
  auto e = [elements](std::int16_t p) { return static_cast<char>(elements[p - 1]); };
  switch (witness.verdict) {
    case Verdict::kNotClosed: {
      at = put_text(at, kNotSemigroup);
      // No terminating NUL, hence the explicit length below. The product is written as stored,
      // having no position: elements "ab", positions 1 and 2, product 'z' give "a#b = z".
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
  // The 64 bytes already include this line end; MAX_VERDICT_BYTES adds the separator and two more.
  at = put_text(at, common::kLineEnd);
  at = put_text(at, kSeparator);
  at = put_text(at, common::kLineEnd);
  return put_text(at, common::kLineEnd);
}

}  // namespace semigroup
