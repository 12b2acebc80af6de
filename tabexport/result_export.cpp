/*
 * Writes a table's header line to EXPORT.OUT and copies its field lines there from the dump. The
 * first export_results call builds the index; from then on a name's id is its position in blocks_,
 * which gives the line count and the place to read from. Headers go straight to export_out_ while
 * field lines gather in out_, so out_ has to be flushed before the next table's header.
 */
#include "tabexport/result_export.h"

#include <cstdint>

namespace tabexport {

ResultExport::ResultExport(Files& files, TableNames& names, common::TextWriter& export_out,
                           const BlockSizes& sizes)
    : files_(files),
      names_(names),
      export_out_(export_out),
      read_size_(sizes.dispatch_read),
      out_(export_out, sizes.field_buffer) {}

void ResultExport::export_results(const TableDescription& table) {
  if (!distinct_) build_index(table.table_name);
  const BlockRecord* block = nullptr;
  if (NameSet::Id id = distinct_->find(table.table_name);
      id != NameSet::kNone && id < blocks_.size() && blocks_[id].found()) {
    block = &blocks_[id];
  }
  std::int64_t line_count = block ? block->line_count : 0;
  // Without columns there are no rows (and no field lines).
  std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
  export_out_.put(table.table_name).put('(').put_int(table.column_count).put(")(");
  export_out_.put_int(row_count).put(')').end_line();
  // Past this point block and dump_ are set, since a row needs a found block. Two lines under
  // three columns give 0 rows and stop here unwritten; seven give 2 rows, and all seven are
  // written.
  if (row_count <= 0) return;

  dump_->start_at(block->data_offset, block->data_end);
  FieldLines lines(table, line_count, out_);
  try {
    walk_lines(*dump_, lines);
    out_.flush();
  } catch (...) {
    out_.flush_finished();
    throw;
  }
}

void ResultExport::close() {
  if (dispatch_in_) dispatch_in_->close();
}

void ResultExport::build_index(std::string_view current) {
  // Set before the open, so that a missing dump is not looked for again at the next table.
  distinct_ = &names_.read_ahead(current);
  dispatch_in_ = open_dispatch(files_);
  if (!dispatch_in_) return;
  dump_ = std::make_unique<DumpReader>(*dispatch_in_, read_size_);
  blocks_ = index_blocks(*dump_, *distinct_);
}

}  // namespace tabexport
