// The export as the steps of the result export read literally: for each table, one pass over
// DISPATCH.IN from its beginning to count the block's lines, and when there is a whole row, a
// second pass to write the field lines. The tests and the fuzz target hold the one-pass export of
// the program to it, byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/text_writer.h"
#include "common/word_reader.h"
#include "tabexport/tabexport.h"

namespace tabexport {

std::unique_ptr<ResultExport> make_two_pass_export(const ExportContext& context);

// Writes the table's header line and field lines to EXPORT.OUT, reading DISPATCH.IN twice.
void export_results_two_pass(const TableDescription& table, Files& files,
                             common::TextWriter& export_out);

// Reads lines of DISPATCH.IN until one equals `table_name`; true when one did.
bool find_block(common::WordReader& dispatch, std::string_view table_name);

// Reads the lines that follow up to, not including, a line that begins with "#", or to the end
// of the file, and gives how many there were.
std::int64_t count_block_lines(common::WordReader& dispatch);

}  // namespace tabexport
