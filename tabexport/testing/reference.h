// The run as the steps of the program read literally, for the tests and the fuzz target to hold
// the program to, byte for byte: each table's description searched for from the start of
// DESCRIBE.IN, and each table's export read from DISPATCH.IN in two passes from its beginning,
// one to count the block's lines and, when there is a whole row, one to write the field lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_writer.h"
#include "common/word_reader.h"
#include "tabexport/tabexport.h"

namespace tabexport::testing {

// The whole run, as run() makes it.
int reference_run(Files& files, const Warning& warn);

// Reads words until one equals `target`: true when one does. False at the end of the input
// (`word` empty), or at a word longer than `limit`, whose first `limit` characters are then in
// `word`. The words after the one found stay unread.
bool find_word(common::WordReader& reader, std::string_view target, std::size_t limit,
               std::string& word);

// Reads the words of DESCRIBE.IN, from where `describe` stands, until one equals `table_name`;
// true when one did. `word` is working storage.
bool find_description(common::WordReader& describe, std::string_view table_name, std::string& word);

// Writes the table's header line and field lines to EXPORT.OUT, reading DISPATCH.IN twice.
void export_results_two_pass(const TableDescription& table, Files& files,
                             common::TextWriter& export_out);

// Reads lines of DISPATCH.IN until one equals `table_name`; true when one did.
bool find_block(common::WordReader& dispatch, std::string_view table_name);

// Reads the lines that follow up to, not including, a line that begins with "#", or to the end
// of the file, and gives how many there were.
std::int64_t count_block_lines(common::WordReader& dispatch);

}  // namespace tabexport::testing
