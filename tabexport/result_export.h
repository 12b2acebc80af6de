// Each described table's share of EXPORT.OUT: its header line, and the field lines of its block
// of DISPATCH.IN, which is read once for the whole run.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "common/stream.h"
#include "common/text_writer.h"
#include "tabexport/dump_reader.h"
#include "tabexport/field_lines.h"
#include "tabexport/heading_scan.h"
#include "tabexport/tabexport.h"
#include "tabexport/table_names.h"

namespace tabexport {

// At the first table that needs it, one pass over the dump finds the block of every name still to
// come in TABLES.IN; each table's field lines are then read from its block's place. A missing
// DISPATCH.IN reads as an empty one.
class ResultExport {
 public:
  ResultExport(Files& files, TableNames& names, common::TextWriter& export_out,
               const BlockSizes& sizes);

  // The table's header line and field lines.
  void export_results(const TableDescription& table);
  // Ends the reading of DISPATCH.IN, at the end of the run.
  void close();

 private:
  void build_index(std::string_view current);

  Files& files_;
  TableNames& names_;
  common::TextWriter& export_out_;
  std::size_t read_size_;
  const NameSet* distinct_ = nullptr;  // set once the index is built
  std::vector<BlockRecord> blocks_;
  std::unique_ptr<common::Source> dispatch_in_;
  std::unique_ptr<DumpReader> dump_;
  FieldOutput out_;
};

}  // namespace tabexport
