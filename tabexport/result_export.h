// Each described table's share of EXPORT.OUT: its header line, and the field lines of its block
// of DISPATCH.IN, which is read once for each window of names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/stream.h"
#include "common/text_writer.h"
#include "tabexport/dump_reader.h"
#include "tabexport/field_lines.h"
#include "tabexport/heading_scan.h"
#include "tabexport/tabexport.h"
#include "tabexport/table_names.h"

namespace tabexport {

// At the first table of a window of names that needs it, one pass over the dump finds the block of
// every name of the window; each table's field lines are then read from its block's place. A
// missing DISPATCH.IN reads as an empty one. DISPATCH.IN is opened for the first table that needs
// it and stays open to the end of the run.
class ResultExport {
 public:
  ResultExport(Files& files, TableNames& names, common::TextWriter& export_out,
               const BlockSizes& sizes);

  // The header line and field lines of the table of the turn (the names' current()).
  void export_results(const TableDescription& table);
  // Ends the reading of DISPATCH.IN, at the end of the run.
  void close();

 private:
  void build_index();

  Files& files_;
  TableNames& names_;
  common::TextWriter& export_out_;
  std::size_t read_size_;
  // The window whose blocks the records hold; 0 before the first, while DISPATCH.IN is unopened.
  std::uint64_t indexed_window_ = 0;
  std::unique_ptr<common::Source> dispatch_in_;
  std::unique_ptr<DumpReader> dump_;
  FieldOutput out_;
  FieldHeads heads_;
};

}  // namespace tabexport
