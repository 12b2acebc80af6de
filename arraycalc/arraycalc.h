// The array address calculator: reads array declarations (name, base address, element size, the
// bounds of every dimension) and element references (name, one index per dimension), and
// answers every reference with the address of the element under row-major layout.
//
// All numbers are signed 16-bit; every sum, difference and product wraps modulo 65536.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "common/word_reader.h"

namespace arraycalc {

inline constexpr int MAX_ARRAYS = 10;  // declarations, each in a slot of its own
inline constexpr int MAX_DIMS = 10;    // dimensions per array
inline constexpr std::size_t MAX_NAME = 10;

inline constexpr const char* kInputName = "arraymap.in";
inline constexpr const char* kOutputName = "arraymap.out";

// The program's own failure places: the checks on the input, for the stops they raise (error
// kErrorRange) on a declaration count outside 0 to MAX_ARRAYS or a dimension count outside 0 to
// MAX_DIMS, and on a name longer than MAX_NAME. The stop is reported in words; a place tells the
// tests which check fired.
inline constexpr common::Place kPlaceDeclarationCount{common::kSegmentProgram, 0x0101};
inline constexpr common::Place kPlaceDimensionCount{common::kSegmentProgram, 0x0102};
inline constexpr common::Place kPlaceNameLength{common::kSegmentProgram, 0x0103};

// An array name of at most MAX_NAME characters. Every byte but a blank is a name character, a
// zero byte included, so the length is kept beside the text.
struct Name {
  char text[MAX_NAME + 1] = {};
  std::uint8_t length = 0;

  std::string_view view() const { return {text, length}; }
};

// The declarations and the latest indices, by slot. All zero (names empty) at the start; nothing
// clears an entry during a run.
struct ArrayTables {
  std::int16_t lower_bound[MAX_ARRAYS][MAX_DIMS] = {};  // [s][p]: dimension p+1
  std::int16_t upper_bound[MAX_ARRAYS][MAX_DIMS] = {};  // [s][p]: dimension p+1
  // [s][0]: the constant term; [s][d], d = 1 to D: the multiplier of the index of dimension d.
  std::int16_t coefficient[MAX_ARRAYS][MAX_DIMS + 1] = {};
  std::int16_t array_base[MAX_ARRAYS] = {};
  std::int16_t array_dims[MAX_ARRAYS] = {};
  std::int16_t index_value[MAX_ARRAYS][MAX_DIMS] = {};  // [s][p]: latest index of dimension p+1
  Name array_name[MAX_ARRAYS] = {};
};

// The lowest slot from 0 to count-1 whose name equals `name` byte for byte, or `count` when none
// does. `count` is at most MAX_ARRAYS.
int find_array(const ArrayTables& tables, int count, std::string_view name);

// coefficient[s][d] = (upper_bound[s][d] - lower_bound[s][d] + 1) * coefficient[s][d+1]: the
// extent of dimension d+1 times the multiplier of dimension d+1.
void compute_coefficient(ArrayTables& tables, int s, int d);

// coefficient[s][0] = array_base[s] - sum over d = 1 to D of coefficient[s][d] *
// lower_bound[s][d-1].
void compute_constant_term(ArrayTables& tables, int s);

// coefficient[s][0] + sum over d = 1 to D of coefficient[s][d] * index_value[s][d-1].
std::int16_t element_address(const ArrayTables& tables, int s);

// The items of the input: names and integers, blank-separated. The first read that fails (the
// input ends before the item, or a number has no digit where one must stand) fails every later
// read as well, which then consumes nothing: a failed name read gives the empty name, a failed
// integer read leaves its variable as it was.
class ItemReader {
 public:
  explicit ItemReader(common::Source& source) : words_(source) {}

  // Reads at most `limit` characters of a name into `word` (empty after a failure); *too_long
  // tells whether the name goes on beyond them. The rest of a name that is too long is not read.
  void read_name(std::string& word, std::size_t limit, bool* too_long);
  void read_integer(std::int16_t& value);
  bool failed() const { return failed_; }

 private:
  common::WordReader words_;
  bool failed_ = false;
};

// Reads the two counts, every declaration (computing its coefficients at once) and every
// reference (writing its answer line at once, each line handed to the sink as soon as it is
// finished). `tables` must be all zero. A declaration count or a dimension count outside 0 to
// 10, or a name of more than 10 characters, is a Stop (kErrorRange) naming the input file.
void calculate(common::Source& input, common::TextWriter& output, ArrayTables& tables);

// The whole run: opens kInputName, creates kOutputName, answers every reference, closes both.
// The answer file is created even when the input cannot be opened; the input's failure is then
// the one that ends the run. Gives common::kExitSuccess; failures that end the run are Stops.
int run(common::Files& files);

}  // namespace arraycalc
