/*
 * Exports one table's results by scanning the dispatch input twice from its start. The first pass
 * finds the block and counts its lines, the header line goes out with the row count worked out
 * from that, and the second pass writes the field lines if there is at least one whole row.
 * Nothing is carried from one pass to the next, as each opens its own source and reader.
 * find_block leaves the reader just after the name line, where counting and writing must both
 * begin.
 */
#include "tabexport/two_pass_export.h"

namespace tabexport {

namespace {

bool ends_block(std::string_view line) {
  return !line.empty() && line.front() == kEndMark;
}

// Writes one field line per line of the block, up to a line that begins with "#" or the end of
// the file, the column position cycling over the table's columns.
void write_field_lines(const TableDescription& table, common::WordReader& dispatch,
                       common::TextWriter& export_out) {
  std::int16_t column = 0;
  std::string_view line;
  // The row count plays no part here, so lines beyond the last whole row are written too: 5 lines
  // for 2 columns give a header with 2 rows, then 5 field lines.
  while (dispatch.read_line(line) && !ends_block(line)) {
    export_out.put(table.column_names[column]);
    std::int16_t length = table.column_lengths[column];
    if (length > kShownLengthAbove) export_out.put('(').put_int(length).put(')');
    export_out.put(" \"").put(line == kNullValue ? std::string_view() : line).put('"').end_line();
    // Needs at least one column, which the caller's return on a row count of 0 ensures.
    if (++column == table.column_count) column = 0;
  }
}

class TwoPassExport : public ResultExport {
 public:
  explicit TwoPassExport(const ExportContext& context) : context_(context) {}
  void export_results(const TableDescription& table) override {
    export_results_two_pass(table, context_.files, context_.export_out);
  }
  void close() override {}

 private:
  ExportContext context_;
};

}  // namespace

std::unique_ptr<ResultExport> make_two_pass_export(const ExportContext& context) {
  return std::make_unique<TwoPassExport>(context);
}

void export_results_two_pass(const TableDescription& table, Files& files,
                             common::TextWriter& export_out) {
  std::int64_t line_count = 0;
  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) line_count = count_block_lines(dispatch);
    dispatch_in->close();
  }
  // Without columns there are no rows (and no field lines).
  std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
  export_out.put(table.table_name).put('(').put_int(table.column_count).put(")(");
  export_out.put_int(row_count).put(')').end_line();
  if (row_count <= 0) return;

  if (std::unique_ptr<common::Source> dispatch_in = open_dispatch(files)) {
    common::WordReader dispatch(*dispatch_in);
    if (find_block(dispatch, table.table_name)) write_field_lines(table, dispatch, export_out);
    dispatch_in->close();
  }
}

bool find_block(common::WordReader& dispatch, std::string_view table_name) {
  std::string_view line;
  while (dispatch.read_line(line)) {
    // Block edges are not tracked, so the first equal line matches, even one inside another
    // table's block.
    if (line == table_name) return true;
  }
  return false;
}

std::int64_t count_block_lines(common::WordReader& dispatch) {
  std::int64_t line_count = 0;
  std::string_view line;
  while (dispatch.read_line(line) && !ends_block(line))
    ++line_count;
  return line_count;
}

}  // namespace tabexport
