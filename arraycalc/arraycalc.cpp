#include "arraycalc/arraycalc.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/message.h"

namespace arraycalc {

namespace {

// 16-bit two's-complement arithmetic: the operands' bit patterns are combined in unsigned int,
// where wrap-around is defined, and the low 16 bits are the result.
unsigned bits(std::int16_t value) {
  return static_cast<std::uint16_t>(value);
}
std::int16_t low16(unsigned value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}
std::int16_t add(std::int16_t a, std::int16_t b) {
  return low16(bits(a) + bits(b));
}
std::int16_t subtract(std::int16_t a, std::int16_t b) {
  return low16(bits(a) - bits(b));
}
std::int16_t multiply(std::int16_t a, std::int16_t b) {
  return low16(bits(a) * bits(b));
}

std::string out_of_range(const char* what, std::int16_t value, int most) {
  return std::string(what) + " " + std::to_string(value) + " is outside 0 to " +
         std::to_string(most);
}

// The message for the dimension count of declaration `s`: the name shown escaped, without quotes.
std::string dimension_count_text(const ArrayTables& tables, int s) {
  std::string text = out_of_range("dimension count", tables.array_dims[s], MAX_DIMS) + " (array ";
  common::append_escaped(text, tables.array_name[s].view());
  return text + ")";
}

// Reads a name of at most MAX_NAME characters into `name`. A longer name is refused as soon as
// its character after the limit is read.
void read_array_name(ItemReader& items, std::string& word, Name& name) {
  bool too_long = false;
  items.read_name(word, MAX_NAME, &too_long);
  if (too_long) {
    throw common::Stop(common::kErrorRange, kPlaceNameLength, kInputName,
                       "name " + common::quoted(word + "...") + " is longer than " +
                           std::to_string(MAX_NAME) + " characters");
  }
  name = Name{};
  std::memcpy(name.text, word.data(), word.size());
  name.length = static_cast<std::uint8_t>(word.size());
}

void write_answer(common::TextWriter& output, const Name& name, const std::int16_t* indices,
                  int dims, std::int16_t address) {
  output.put(name.view()).put('[');
  for (int p = 0; p < dims; ++p) {
    if (p > 0) output.put(", ");
    output.put_int(indices[p]);
  }
  output.put("] = ").put_int(address).end_line();
}

}  // namespace

int find_array(const ArrayTables& tables, int count, std::string_view name) {
  for (int s = 0; s < count; ++s) {
    if (tables.array_name[s].view() == name) return s;
  }
  return count;
}

void compute_coefficient(ArrayTables& tables, int s, int d) {
  std::int16_t extent = add(subtract(tables.upper_bound[s][d], tables.lower_bound[s][d]), 1);
  tables.coefficient[s][d] = multiply(extent, tables.coefficient[s][d + 1]);
}

void compute_constant_term(ArrayTables& tables, int s) {
  std::int16_t sum = 0;
  for (int d = 1; d <= tables.array_dims[s]; ++d) {
    sum = add(sum, multiply(tables.coefficient[s][d], tables.lower_bound[s][d - 1]));
  }
  tables.coefficient[s][0] = subtract(tables.array_base[s], sum);
}

std::int16_t element_address(const ArrayTables& tables, int s) {
  std::int16_t address = tables.coefficient[s][0];
  for (int d = 1; d <= tables.array_dims[s]; ++d) {
    address = add(address, multiply(tables.coefficient[s][d], tables.index_value[s][d - 1]));
  }
  return address;
}

void ItemReader::read_name(std::string& word, std::size_t limit, bool* too_long) {
  *too_long = false;
  if (failed_) {
    word.clear();
    return;
  }
  if (!words_.read_word(word, limit, too_long)) failed_ = true;
}

void ItemReader::read_integer(std::int16_t& value) {
  if (failed_) return;
  if (!words_.read_integer(value)) failed_ = true;
}

// A screen long: the two counts, the declarations and the references, read in the file's order
// through one item reader, whose first failed read fails every read after it.
void calculate(common::Source& input, common::TextWriter& output, ArrayTables& tables) {
  ItemReader items(input);
  output.set_flush_each_line(true);
  std::string word;
  word.reserve(MAX_NAME + 1);

  std::int16_t declaration_count = 0;
  std::int16_t reference_count = 0;
  std::int16_t element_size = 0;
  Name reference_name;

  items.read_integer(declaration_count);
  if (declaration_count < 0 || declaration_count > MAX_ARRAYS) {
    throw common::Stop(common::kErrorRange, kPlaceDeclarationCount, kInputName,
                       out_of_range("declaration count", declaration_count, MAX_ARRAYS));
  }
  items.read_integer(reference_count);

  for (int s = 0; s < declaration_count; ++s) {
    read_array_name(items, word, tables.array_name[s]);
    items.read_integer(tables.array_base[s]);
    items.read_integer(element_size);
    items.read_integer(tables.array_dims[s]);
    const int dims = tables.array_dims[s];
    if (dims < 0 || dims > MAX_DIMS) {
      throw common::Stop(common::kErrorRange, kPlaceDimensionCount, kInputName,
                         dimension_count_text(tables, s));
    }
    for (int p = 0; p < dims; ++p) {
      items.read_integer(tables.lower_bound[s][p]);
      items.read_integer(tables.upper_bound[s][p]);
    }
    tables.coefficient[s][dims] = element_size;
    for (int d = dims - 1; d > 0; --d)
      compute_coefficient(tables, s, d);
    compute_constant_term(tables, s);
  }

  for (int r = 0; r < reference_count; ++r) {
    read_array_name(items, word, reference_name);
    const int found_slot = find_array(tables, declaration_count, reference_name.view());
    if (found_slot == MAX_ARRAYS) {
      // Every slot is declared and none matches: answered like a reference to a slot that holds
      // no declaration, an array without dimensions at address 0.
      write_answer(output, reference_name, nullptr, 0, 0);
      continue;
    }
    const int dims = tables.array_dims[found_slot];
    for (int p = 0; p < dims; ++p)
      items.read_integer(tables.index_value[found_slot][p]);
    write_answer(output, reference_name, tables.index_value[found_slot], dims,
                 element_address(tables, found_slot));
  }
}

int run(common::Files& files) {
  std::unique_ptr<common::Source> input;
  try {
    input = files.open_input(kInputName);
  } catch (const common::Stop&) {
    try {
      files.create_output(kOutputName);
    } catch (const common::Stop&) {
      // The input's failure came first.
    }
    throw;
  }
  std::unique_ptr<common::Sink> output_file = files.create_output(kOutputName);
  common::TextWriter output(*output_file);
  ArrayTables tables;
  calculate(*input, output, tables);
  input->close();
  output.close();
  return common::kExitSuccess;
}

}  // namespace arraycalc
