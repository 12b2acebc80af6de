/*
 * Makes the whole run in the plainest way, as a yardstick for the real one. For each table name it
 * opens DESCRIBE.IN afresh, finds and reads the description, checks the names, writes the SELECT
 * line and then passes the table to the two-pass export. The finders leave their reader just
 * behind the match, and the column reading, line counting and field writing go on from that
 * position, so their order matters.
 */
#include "tabexport/testing/reference.h"

#include <memory>
#include <optional>

#include "common/testing/word_lines.h"
#include "tabexport/words.h"

namespace tabexport::testing {

namespace {

// An empty line is data, a field with an empty value, and does not end the block. "#c" ends it as
// well as "#".
bool ends_block(std::string_view line) {
  return !line.empty() && line.front() == kEndMark;
}

// Writes one field line per line of the block, up to a line that begins with "#" or the end of
// the file, the column position cycling over the table's columns.
void write_field_lines(const TableDescription& table, common::WordReader& dispatch,
                       common::TextWriter& export_out) {
  std::int16_t column = 0;
  std::string line;
  while (common::testing::read_line(dispatch, line) && !ends_block(line)) {
    export_out.put(table.column_names[column]);
    std::int16_t length = table.column_lengths[column];
    // In the example run REMARK, of length 200, is shown as REMARK(200), while ENAME, of length
    // 10, stands bare.
    if (length > kShownLengthAbove) export_out.put('(').put_int(length).put(')');
    export_out.put(" \"").put(line == kNullValue ? std::string_view() : line).put('"').end_line();
    // Relies on at least one column, which holds because the caller has found a whole row by then.
    if (++column == table.column_count) column = 0;
  }
}

}  // namespace

int reference_run(Files& files, const Warning& warn) {
  std::unique_ptr<common::Source> tables_in = files.open_input(kTablesFile);
  // Both outputs are created before a name is read, so a run without tables leaves them empty, not
  // absent.
  std::unique_ptr<common::Sink> dispatch_sink = files.create_output(kDispatchOutFile);
  std::unique_ptr<common::Sink> export_sink = files.create_output(kExportFile);
  common::TextWriter dispatch_out(*dispatch_sink);
  common::TextWriter export_out(*export_sink);
  common::WordReader tables(*tables_in);
  int status = kExitNormal;
  TableDescription table;
  std::string word;
  while (read_word(tables, kTablesFile, table.table_name)) {
    std::unique_ptr<common::Source> describe_in = files.open_input(kDescribeFile);
    common::WordReader describe(*describe_in);
    // A view into the text of `table`: the warning has to be made before the next name is read
    // over it.
    std::optional<std::string_view> unsafe;
    // Checked ahead of the search, so an unsafe name is warned about even when it has no
    // description.
    if (!is_plain_identifier(table.table_name)) {
      unsafe = table.table_name;
    } else if (!find_description(describe, table.table_name, word)) {
      dispatch_out.put(kNotFound).end_line();
    } else {
      read_columns(describe, table);
      unsafe = find_unsafe_name(table);
      if (!unsafe) {
        write_select_line(table, dispatch_out);
        export_results_two_pass(table, files, export_out);
      }
    }
    if (unsafe) {
      warn(skip_warning(table.table_name, *unsafe));
      dispatch_out.put(kNotFound).end_line();
      status = kExitTableSkipped;
    }
    describe_in->close();
  }
  tables_in->close();
  dispatch_out.close();
  export_out.close();
  return status;
}

bool find_word(common::WordReader& reader, std::string_view target, std::size_t limit,
               std::string& word) {
  bool went_on = false;
  while (reader.read_word(word, limit, &went_on)) {
    // A word of exactly `limit` characters is still compared; one character more ends the search.
    if (went_on) return false;
    if (word == target) return true;
  }
  return false;
}

bool find_description(common::WordReader& describe, std::string_view table_name,
                      std::string& word) {
  if (find_word(describe, table_name, MAX_WORD_BYTES, word)) return true;
  // find_word gives false for two reasons, and an empty `word` means the end of the input.
  // Otherwise it holds the start of a word that is too long, which is a stop.
  if (!word.empty()) throw word_too_long(kDescribeFile, word);
  return false;
}

void export_results_two_pass(const TableDescription& table, Files& files,
                             common::TextWriter& export_out) {
  std::int64_t line_count = 0;
  // Without a dump there is nothing to open, and the count stays 0.
  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) line_count = count_block_lines(dispatch);
    dispatch_in->close();
  }
  // Without columns there are no rows (and no field lines).
  std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
  export_out.put(table.table_name).put('(').put_int(table.column_count).put(")(");
  export_out.put_int(row_count).put(')').end_line();
  // Three lines for four columns give 0 rows, and the header stands alone. Five lines give 1 row,
  // but the second pass writes all five, the fifth under the first column again.
  if (row_count <= 0) return;

  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) write_field_lines(table, dispatch, export_out);
    dispatch_in->close();
  }
}

bool find_block(common::WordReader& dispatch, std::string_view table_name) {
  std::string line;
  while (common::testing::read_line(dispatch, line)) {
    // The whole line must match, so "EMP " with a space is passed over. A data line equal to the
    // name matches like a heading.
    if (line == table_name) return true;
  }
  return false;
}

std::int64_t count_block_lines(common::WordReader& dispatch) {
  std::int64_t line_count = 0;
  std::string line;
  // The line that ends the block is read as well, so the reader then stands behind it.
  while (common::testing::read_line(dispatch, line) && !ends_block(line))
    ++line_count;
  return line_count;
}

}  // namespace tabexport::testing
