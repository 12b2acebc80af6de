#include "semigroup/semigroup.h"

#include <cstring>
#include <memory>

#include "common/stop.h"
#include "semigroup/record_reader.h"
#include "semigroup/table.h"
#include "semigroup/verdict.h"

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

void write_set_blocks(common::Source& in, common::TextWriter& out, RowVariant variant,
                      std::size_t block_size) {
  RecordReader reader(in, block_size);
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

int run(common::Files& files) {
  std::unique_ptr<common::Source> input = files.open_input(kInputName);
  std::unique_ptr<common::Sink> output = files.create_output(kOutputName);
  // Declared after the sink, so that on a stop it writes out its buffer before the file closes.
  common::TextWriter writer(*output);
  write_set_blocks(*input, writer, fastest_variant());
  input->close();
  writer.close();
  return common::kExitSuccess;
}

}  // namespace semigroup
