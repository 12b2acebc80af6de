// The words of TABLES.IN and DESCRIBE.IN: the bounded read of a word, the stop for a word too long
// to be a name, the names that are plain identifiers, and a name as messages show it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "common/word_reader.h"
#include "tabexport/tabexport.h"

namespace tabexport {

// Reads the next word of `file` (TABLES.IN or DESCRIBE.IN) into `word`; false at the end of the
// file. A word longer than MAX_WORD_BYTES, which no table or column name can be, is a Stop, read
// only as far as that takes.
bool read_word(common::WordReader& reader, std::string_view file, std::string& word);

// The stop for a word of `file` longer than MAX_WORD_BYTES, of which `word` holds the first ones.
common::Stop word_too_long(std::string_view file, std::string_view word);

// ASCII letters, digits, "_", "$", "#", "." and "@" only, and at least one of them.
bool is_plain_identifier(std::string_view name);

// The first name of `table` (the table's own, then its columns in order) that is not a plain
// identifier.
std::optional<std::string_view> find_unsafe_name(const TableDescription& table);

// The warning for a table skipped because `unsafe`, its own name or a column's, is not a plain
// identifier: the table's name alone when it is the one, else the table and the column.
std::string skip_warning(std::string_view table_name, std::string_view unsafe);

// A name from the input as messages show it: quoted, and cut to its first MAX_SHOWN_NAME bytes,
// with "..." after them, when it is longer.
std::string shown(std::string_view name);

}  // namespace tabexport
