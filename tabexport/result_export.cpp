/*
 * Writes a table's header from its name's block record, then walks the dump again from the block's
 * start for the values. The records are refilled first whenever the names have moved to another
 * window.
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
  if (indexed_window_ != names_.window_number()) build_index();
  const NameRecord* block = nullptr;
  if (dump_) {
    const NameRecord& record = names_.window().record(names_.current());
    if (record.has_block()) block = &record;
  }
  std::int64_t line_count = block ? block->line_count : 0;
  // Without columns there are no rows (and no field lines).
  std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
  export_out_.put(table.table_name).put('(').put_int(table.column_count).put(")(");
  export_out_.put_int(row_count).put(')').end_line();
  // For 3 columns, 2 lines stop here with 0 rows, while 7 lines give 2 rows and all 7 go to
  // FieldLines. A missing dump also ends here, before `dump_` is used.
  if (row_count <= 0) return;

  dump_->start_at(block->block_at);
  heads_.build(table);
  FieldLines lines(table, heads_, line_count, out_);
  try {
    walk_lines(*dump_, lines);
    out_.flush();
  } catch (...) {
    // Finished lines still reach the export; the one cut off does not.
    out_.flush_finished();
    throw;
  }
}

void ResultExport::close() {
  if (dispatch_in_) dispatch_in_->close();
}

void ResultExport::build_index() {
  if (indexed_window_ == 0) {
    dispatch_in_ = open_dispatch(files_);
    if (dispatch_in_) dump_ = std::make_unique<DumpReader>(*dispatch_in_, read_size_);
  }
  // Set even without a dump, so that a missing DISPATCH.IN is not looked for again at the next
  // table.
  indexed_window_ = names_.window_number();
  if (!dump_) return;
  dump_->start_at(0);
  index_blocks(*dump_, names_.window());
}

}  // namespace tabexport
