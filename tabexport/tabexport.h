// The table export script generator: one SELECT line per table name of TABLES.IN, built from the
// table's column description in DESCRIBE.IN, and for every described table its share of
// EXPORT.OUT, taken from the table's block in the result dump DISPATCH.IN.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/sizes.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "common/word_reader.h"

namespace tabexport {

inline constexpr std::string_view kProgramName = "tabexport";

inline constexpr std::string_view kTablesFile = "TABLES.IN";
inline constexpr std::string_view kDescribeFile = "DESCRIBE.IN";
inline constexpr std::string_view kDispatchInFile = "DISPATCH.IN";
inline constexpr std::string_view kDispatchOutFile = "DISPATCH.OUT";
inline constexpr std::string_view kExportFile = "EXPORT.OUT";

inline constexpr std::size_t MAX_COLUMNS = 100;

// DESCRIBE.IN: the type words that mean something, and the first character of the word that
// ends a description.
inline constexpr std::string_view kTypeVarchar = "VARCHAR";
inline constexpr std::string_view kTypeDate = "DATE";
inline constexpr char kEndMark = '#';

// DISPATCH.OUT.
inline constexpr std::string_view kSelect = "SELECT ";
inline constexpr std::string_view kColumnSeparator = ", ";
inline constexpr std::string_view kTagChar = "(CHAR) ";
inline constexpr std::string_view kTagNumber = "(NUM) ";
inline constexpr std::string_view kFrom = " FROM ";
inline constexpr std::string_view kNotFound = "<TABLE NOT FOUND>";

// DISPATCH.IN and EXPORT.OUT: the value exported as empty, and the length above which a field
// line shows the column's length.
inline constexpr std::string_view kNullValue = "<NULL>";
inline constexpr std::int16_t kShownLengthAbove = 64;

// Exit status of a run that reached its end: 0, or 1 when a table was skipped because a name in
// it is not a plain identifier.
inline constexpr int kExitNormal = common::kExitSuccess;
inline constexpr int kExitTableSkipped = 1;

// A description with more than MAX_COLUMNS column entries.
inline constexpr common::Place kPlaceTooManyColumns{common::kSegmentProgram, 0x0201};
// A word of TABLES.IN or DESCRIBE.IN longer than MAX_WORD_BYTES.
inline constexpr common::Place kPlaceWordTooLong{common::kSegmentProgram, 0x0202};

// The longest word of TABLES.IN and DESCRIBE.IN, and how much of a name a message shows.
inline constexpr std::size_t MAX_WORD_BYTES = 65536;
inline constexpr std::size_t MAX_SHOWN_NAME = 64;

// The longest column name that a column's slot holds.
inline constexpr std::size_t MAX_COLUMN_NAME = 24;

// The column names of a description: each in a slot of its own, one that is longer than a slot
// in the spill text, which keeps its room from one table to the next.
class ColumnNames {
 public:
  std::string_view operator[](std::size_t column) const {
    const Slot& slot = slots_[column];
    if (slot.size <= MAX_COLUMN_NAME) return std::string_view(slot.bytes.data(), slot.size);
    return std::string_view(spill_).substr(slot.spill_at, slot.size);
  }
  void set(std::size_t column, std::string_view name);
  // Forgets the names in the spill text, before a new description is read.
  void clear_spill() { spill_.clear(); }

 private:
  struct Slot {
    std::array<char, MAX_COLUMN_NAME> bytes;
    std::uint32_t size;
    std::uint32_t spill_at;  // for a name longer than a slot
  };
  std::array<Slot, MAX_COLUMNS> slots_{};
  std::string spill_;
};

// The description of one table. A name longer than its slot, or a table name longer than the
// formats allow, costs memory of its own, kept for the tables after it.
struct TableDescription {
  std::string table_name;
  std::int16_t column_count = 0;
  ColumnNames column_names;
  // For a VARCHAR column the length that follows the type word, 0 for every other column.
  std::array<std::int16_t, MAX_COLUMNS> column_lengths{};
  // The tag of each column in the SELECT line: kTagChar or kTagNumber.
  std::array<std::string_view, MAX_COLUMNS> column_tags{};
  // The column name and the type word as read_columns() reads them, kept for the next table.
  std::string name_read;
  std::string type_read;
};

using Files = common::Files;

// Receives one line (without line end) for every table that is skipped for an unsafe name.
using Warning = std::function<void(std::string_view line)>;

// The sizes of the blocks in which the run reads DESCRIBE.IN and DISPATCH.IN and gathers the field
// lines, and of the window of names read ahead of TABLES.IN (its bytes, and at most how many
// names, for tests). Tests make them small, so that small inputs reach every rule across the
// edges of the blocks and of the windows.
struct BlockSizes {
  std::size_t describe_read = common::kSizes.describe_read;
  std::size_t dispatch_read = common::kSizes.dispatch_read;
  std::size_t field_buffer = common::kSizes.field_buffer;
  std::size_t name_window = common::kSizes.name_window;
  std::size_t window_names = SIZE_MAX;
};

// The program's job: reads TABLES.IN, writes DISPATCH.OUT and EXPORT.OUT; a skipped table's line
// goes to standard error after "tabexport: ". Gives kExitNormal or kExitTableSkipped; failures
// that end the run are Stops.
int run(Files& files);

// The main loop, one turn per name of TABLES.IN, with each skipped table's line given to `warn`.
int main_loop(Files& files, const Warning& warn, const BlockSizes& sizes = {});

// Reads the column entries that follow the heading, up to a word that begins with "#" or the end
// of the file, into `table` (whose table_name is already set). More than MAX_COLUMNS entries are
// a Stop. The SELECT line is written from the description afterwards, since a table with an
// unsafe name gets the not-found line instead.
void read_columns(common::WordReader& describe, TableDescription& table);

// Writes the table's SELECT line to DISPATCH.OUT.
void write_select_line(const TableDescription& table, common::TextWriter& dispatch_out);

// DISPATCH.IN, or nothing when it does not exist: a missing result dump reads as an empty one.
std::unique_ptr<common::Source> open_dispatch(Files& files);

}  // namespace tabexport
