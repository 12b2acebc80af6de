// The table export script generator: one SELECT line per table name of TABLES.IN, built from the
// table's column description in DESCRIBE.IN, and for every described table its share of
// EXPORT.OUT, taken from the table's block in the result dump DISPATCH.IN.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
// A word of TABLES.IN or DESCRIBE.IN longer than kMaxWordBytes.
inline constexpr common::Place kPlaceWordTooLong{common::kSegmentProgram, 0x0202};

// The longest word of TABLES.IN and DESCRIBE.IN, and how much of a name a message shows.
inline constexpr std::size_t kMaxWordBytes = 65536;
inline constexpr std::size_t kShownNameBytes = 64;

// The description of one table. Names are kept whole (a word is at most kMaxWordBytes long); the
// strings keep their capacity from one table to the next.
struct TableDescription {
  std::string table_name;
  std::int16_t column_count = 0;
  std::array<std::string, MAX_COLUMNS> column_names;
  // For a VARCHAR column the length that follows the type word, 0 for every other column.
  std::array<std::int16_t, MAX_COLUMNS> column_lengths{};
  // The tag of each column in the SELECT line: kTagChar or kTagNumber.
  std::array<std::string_view, MAX_COLUMNS> column_tags{};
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

// The names of TABLES.IN in file order, read one at a time as the main loop asks for them, until
// the export needs every name still to come: those are then read ahead and held, each distinct
// name once.
class TableNames {
 public:
  explicit TableNames(common::WordReader& tables) : tables_(tables) {}

  // Takes the next name into `name`; false at the end of TABLES.IN. A stop met while reading
  // ahead comes from here, where reading the file would have met it.
  bool next(std::string& name);
  // Reads every name still to come (the first call only) and gives the distinct names of the
  // rest of the run: `current`, the name whose turn it is, and those read ahead.
  const std::unordered_set<std::string>& read_ahead(std::string_view current);

 private:
  common::WordReader& tables_;
  bool read_ahead_ = false;
  std::unordered_set<std::string> distinct_;
  std::vector<const std::string*> ahead_;  // the names read ahead, in order
  std::size_t next_ = 0;
  std::exception_ptr failure_;  // the stop that ended reading ahead, if any
};

// Writes each described table's share of EXPORT.OUT, reading DISPATCH.IN (a missing one reads as
// empty).
class ResultExport {
 public:
  virtual ~ResultExport() = default;
  // The table's header line and field lines.
  virtual void export_results(const TableDescription& table) = 0;
  // Ends the reading of DISPATCH.IN, at the end of the run.
  virtual void close() = 0;
};

// What an export works with: the files, the names of TABLES.IN, and EXPORT.OUT's writer.
struct ExportContext {
  Files& files;
  TableNames& names;
  common::TextWriter& export_out;
};

using ExportMaker = std::function<std::unique_ptr<ResultExport>(const ExportContext&)>;

// The export that reads DISPATCH.IN once for the whole run: at the first table that needs it, one
// pass over the dump finds the block of every name still to come in TABLES.IN (the first heading
// line equal to the name and the block's line count); each table's field lines are then read from
// its block's place.
std::unique_ptr<ResultExport> make_indexed_export(const ExportContext& context);

// The sizes of the indexed export's blocks: the reads of DISPATCH.IN, and the field lines
// gathered before they go to EXPORT.OUT's writer.
struct ExportBlocks {
  std::size_t read_size = 1 << 16;
  std::size_t field_buffer_size = 1 << 18;
};

// The indexed export with other block sizes, so that small inputs reach every rule across the
// edges of the blocks.
ExportMaker indexed_export_with(ExportBlocks blocks);

// How each table's description is found in DESCRIBE.IN. Indexed: at the first table that needs
// one, one pass over DESCRIBE.IN finds the first word equal to each name still to come in
// TABLES.IN, and each table's columns are then read from where its word ends. Otherwise each
// table's search reads DESCRIBE.IN from its start, as find_description() does. `read_size` is the
// size of the index pass's reads.
struct DescriptionLookup {
  bool indexed = true;
  std::size_t read_size = 1 << 16;
};

// The whole run: reads TABLES.IN, writes DISPATCH.OUT and EXPORT.OUT, with the indexed export or
// the one `make_export` makes, and the descriptions found as `lookup` says. Gives kExitNormal or
// kExitTableSkipped; failures that end the run are Stops.
int run(Files& files, const Warning& warn, const ExportMaker& make_export = make_indexed_export,
        const DescriptionLookup& lookup = {});

// Reads the words of DESCRIBE.IN, from where `describe` stands, until one equals `table_name`;
// true when one did. `word` is working storage.
bool find_description(common::WordReader& describe, std::string_view table_name, std::string& word);

// Reads the column entries that follow the heading, up to a word that begins with "#" or the end
// of the file, into `table` (whose table_name is already set). More than MAX_COLUMNS entries are
// a Stop. The SELECT line is written from the description afterwards, since a table with an
// unsafe name gets the not-found line instead.
void read_columns(common::WordReader& describe, TableDescription& table);

// Writes the table's SELECT line to DISPATCH.OUT.
void write_select_line(const TableDescription& table, common::TextWriter& dispatch_out);

// The first name of `table` (the table's own, then its columns in order) that is not a plain
// identifier: ASCII letters, digits, "_", "$", "#", "." and "@" only.
std::optional<std::string_view> find_unsafe_name(const TableDescription& table);

// DISPATCH.IN, or nothing when it does not exist: a missing result dump reads as an empty one.
std::unique_ptr<common::Source> open_dispatch(Files& files);

}  // namespace tabexport
