#include "semigroup/record_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/text_chars.h"

namespace semigroup {

namespace {

using common::kCR;
using common::kLF;

// Out of the way of the loops that find it.
[[noreturn, gnu::noinline, gnu::cold]] void stop_at_element() {
  throw common::Stop(common::kErrorRange, kPlaceElementRange);
}

// The position after `n` characters at `p` and the skip of the rest of their line, when the
// block up to `end` shows where the line ends. Null when it does not.
inline const unsigned char* after_line(const unsigned char* p, std::ptrdiff_t n,
                                       const unsigned char* end) {
  if (end - p < n) return nullptr;
  return common::after_line(p + n, end);
}

// True when the two characters at `p` are a CR and an LF.
inline bool line_ends_plain(const unsigned char* p) {
  std::uint16_t pair;
  std::memcpy(&pair, p, 2);
  const unsigned char crlf[2] = {kCR, kLF};
  std::uint16_t expected;
  std::memcpy(&expected, crlf, 2);
  return pair == expected;
}

// kRowBytes bytes from kPrefix + kRowBytes - count: count bytes of all ones, then zeros.
constexpr auto kPrefix = [] {
  std::array<unsigned char, 2 * kRowBytes> bytes{};
  for (int b = 0; b < kRowBytes; ++b)
    bytes[static_cast<std::size_t>(b)] = 0xFF;
  return bytes;
}();

// True when the `count` characters at `chars` (with kRowBytes bytes there to read) are the first
// `count` of `elements` (kRowBytes bytes): compared a word at a time, the bytes past `count`
// masked off.
inline bool same_elements(const unsigned char* chars, int count, const unsigned char* elements) {
  const unsigned char* const mask = kPrefix.data() + kRowBytes - count;
  std::uint64_t differ = 0;
  for (int at = 0; at < kRowBytes; at += 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::uint64_t m;
    std::memcpy(&a, chars + at, 8);
    std::memcpy(&b, elements + at, 8);
    std::memcpy(&m, mask + at, 8);
    differ |= (a ^ b) & m;
  }
  return differ == 0;
}

// Checks the `count` element characters at `chars` (with kRowBytes bytes there to read) and
// enters them in `table`; gives whether a letter stands at more than one position.
inline bool enter_elements(const unsigned char* chars, int count, PositionTable& table) {
  table.element_count = count;
  std::memcpy(table.elements, chars, kRowBytes);
  std::memset(table.first_position, 0, sizeof table.first_position);
  std::uint32_t letters = 0;
  // From the last position to the first, so that the first one of a letter is written last.
  for (int p = count - 1; p >= 0; --p) {
    const unsigned index = static_cast<unsigned>(chars[p] - kFirstLetter);
    if (index >= static_cast<unsigned>(kLetterCount)) stop_at_element();
    table.first_position[index] = static_cast<std::uint8_t>(p + 1);
    letters |= std::uint32_t{1} << index;
  }
  table.first_positions = static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1);
  // Fewer letters than positions: some letter stands at more than one.
  if (std::popcount(letters) == count) return false;
  table.first_positions = 0;
  for (int p = 0; p < count; ++p) {
    if (table.first_position[chars[p] - kFirstLetter] == p + 1) {
      table.first_positions |= std::uint32_t{1} << p;
    }
  }
  return true;
}

// With a letter at more than one position, the rows as read give way to the values kept for each
// pair of letters: the last ones read, at the last row and the last column of each letter.
void keep_last_values(PositionTable& table) {
  const int n = table.element_count;
  int last[kLetterCount] = {};
  for (int p = 0; p < n; ++p)
    last[table.elements[p] - kFirstLetter] = p;
  unsigned char read[MAX_ELEMENTS][kRowBytes];
  std::memcpy(read, table.entries, sizeof read);
  for (int r = 0; r < n; ++r) {
    const unsigned char* row = read[last[table.elements[r] - kFirstLetter]];
    for (int c = 0; c < n; ++c)
      table.entries[r][c] = row[last[table.elements[c] - kFirstLetter]];
  }
}

}  // namespace

std::int16_t narrow_count(std::int32_t value) {
  // Unsigned arithmetic throughout, so no step can overflow.
  std::uint16_t low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  return low < 0x8000u ? static_cast<std::int16_t>(low)
                       : static_cast<std::int16_t>(static_cast<std::int32_t>(low) - 0x10000);
}

std::int16_t RecordReader::read_count() {
  // The common count line, one or two digits and a CR LF, at once.
  const unsigned char* p = reader_.next();
  if (reader_.end() - p >= 4) {
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    if (digit(p[0]) && p[1] == kCR && p[2] == kLF) {
      reader_.taken_to(p + 3);
      return static_cast<std::int16_t>(p[0] - '0');
    }
    if (digit(p[0]) && digit(p[1]) && p[2] == kCR && p[3] == kLF) {
      reader_.taken_to(p + 4);
      return static_cast<std::int16_t>((p[0] - '0') * 10 + (p[1] - '0'));
    }
  }
  std::int16_t count = narrow_count(reader_.read_integer());
  reader_.skip_line();
  return count;
}

bool RecordReader::take_set(int count, PositionTable& table) {
  const std::ptrdiff_t n = count;
  const unsigned char* p = reader_.next();
  const unsigned char* const end = reader_.end();
  if (end - p < n) return false;
  // Runs of sets over the same elements are common: their entries are worked out once.
  const bool same = count == table.element_count && same_elements(p, count, table.elements);
  const bool repeated = same ? table.first_positions != (std::uint64_t{1} << count) - 1
                             : enter_elements(p, count, table);
  const std::ptrdiff_t line = n + 2;
  if (end - p >= line * (n + 1)) {
    // The common record first: every line its entries and a CR LF, nothing more. Each row is
    // taken whole with its line end (the block has kSlack bytes past its end), and the line ends
    // are tested as they go by; when one is not CR LF, the rows are taken again line by line.
    bool plain = line_ends_plain(p + n);
    for (int r = 0; r < count; ++r) {
      const unsigned char* row = p + line * (r + 1);
      std::memcpy(table.entries[r], row, kRowBytes);
      plain &= line_ends_plain(row + n);
    }
    if (plain) {
      reader_.taken_to(p + line * (n + 1));
      if (repeated) keep_last_values(table);
      return true;
    }
  }
  p = after_line(p, n, end);
  for (int r = 0; r < count && p != nullptr; ++r) {
    // A whole row at once: the block has kSlack bytes past its end.
    std::memcpy(table.entries[r], p, kRowBytes);
    p = after_line(p, n, end);
  }
  if (p == nullptr) return false;
  reader_.taken_to(p);
  if (repeated) keep_last_values(table);
  return true;
}

void RecordReader::read_set_by_characters(int count, PositionTable& table) {
  unsigned char chars[kRowBytes] = {};
  for (int p = 0; p < count; ++p) {
    chars[p] = reader_.read_char();
    // Checked as read, so that nothing after a bad element is read.
    if (chars[p] < kFirstLetter || chars[p] > kLastLetter) {
      stop_at_element();
    }
  }
  const bool repeated = enter_elements(chars, count, table);
  reader_.skip_line();
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < count; ++c)
      table.entries[r][c] = reader_.read_char();
    reader_.skip_line();
  }
  if (repeated) keep_last_values(table);
}

}  // namespace semigroup
