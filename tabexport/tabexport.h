// The table export script generator: one SELECT line per table name of TABLES.IN, built from the
// table's column description in DESCRIBE.IN, and for every described table its share of
// EXPORT.OUT, taken from the table's block in the result dump DISPATCH.IN.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "common/word_reader.h"

namespace tabexport {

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
inline constexpr int kExitNormal = 0;
inline constexpr int kExitTableSkipped = 1;

// A description with more than MAX_COLUMNS column entries.
inline constexpr common::Place kPlaceTooManyColumns{common::kSegmentProgram, 0x0201};

// The description of one table. Names are kept whole, whatever their length; the strings keep
// their capacity from one table to the next.
struct TableDescription {
  std::string table_name;
  std::int16_t column_count = 0;
  std::array<std::string, MAX_COLUMNS> column_names;
  // For a VARCHAR column the length that follows the type word, 0 for every other column.
  std::array<std::int16_t, MAX_COLUMNS> column_lengths{};
};

// Where the program's files are: the current folder when the program runs, memory in tests.
using Files = common::Files;

// The files of the current folder. An output is never one of the inputs: creating it would
// empty the input, and reading it would read what the run writes. So an output that is the same
// file as an input, an open one or one still to be read, is refused before it is emptied, and an
// input that turns out to be an output when it is opened is refused too.
class FolderFiles : public Files {
 public:
  std::unique_ptr<common::Source> open_input(std::string_view name) override;
  std::unique_ptr<common::Sink> create_output(std::string_view name) override;

 private:
  std::vector<common::NamedFile> opened_;   // the latest opening of each input
  std::vector<common::NamedFile> created_;  // the outputs
};

// Receives one line (without line end) for every table that is skipped for an unsafe name.
using Warning = std::function<void(std::string_view line)>;

// The whole run: reads TABLES.IN, writes DISPATCH.OUT and EXPORT.OUT. Gives kExitNormal or
// kExitTableSkipped; failures that end the run are Stops.
int run(Files& files, const Warning& warn);

// Reads the words of DESCRIBE.IN, from where `describe` stands, until one equals `table_name`;
// true when one did. `word` is working storage.
bool find_description(common::WordReader& describe, std::string_view table_name, std::string& word);

// Reads the column entries that follow the heading, up to a word that begins with "#" or the end
// of the file, into `table` (whose table_name is already set), and builds the table's SELECT line
// (without line end) in `select_line`. The line is held back rather than written, because a
// table with an unsafe name gets the not-found line instead. More than MAX_COLUMNS entries are a
// Stop.
void read_columns(common::WordReader& describe, TableDescription& table, std::string& select_line);

// The first name of `table` (the table's own, then its columns in order) that is not a plain
// identifier: ASCII letters, digits, "_", "$", "#", "." and "@" only.
std::optional<std::string_view> find_unsafe_name(const TableDescription& table);

// Writes the table's header line and field lines to EXPORT.OUT, reading DISPATCH.IN (a missing
// one reads as empty).
void export_results(const TableDescription& table, Files& files, common::TextWriter& export_out);

// Reads lines of DISPATCH.IN until one equals `table_name`; true when one did.
bool find_block(common::WordReader& dispatch, std::string_view table_name);

// Reads the lines that follow up to, not including, a line that begins with "#", or to the end
// of the file, and gives how many there were.
std::int64_t count_block_lines(common::WordReader& dispatch);

}  // namespace tabexport
