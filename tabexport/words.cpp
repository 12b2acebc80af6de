/*
 * Reads words under a length limit and decides which names are plain enough for a table to be
 * handled. A word over the limit ends the run by a thrown stop, while an unsafe name only yields a
 * warning text. Both messages pass the name through the same shortening, so a huge word can't
 * flood them.
 */
#include "tabexport/words.h"

#include "common/message.h"

namespace tabexport {

namespace {

bool is_identifier_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c == '.' || c == '@';
}

}  // namespace

bool read_word(common::WordReader& reader, std::string_view file, std::string& word) {
  bool went_on = false;
  if (!reader.read_word(word, MAX_WORD_BYTES, &went_on)) return false;
  if (went_on) throw word_too_long(file, word);
  return true;
}

common::Stop word_too_long(std::string_view file, std::string_view word) {
  return common::Stop(
      common::kErrorRange, kPlaceWordTooLong, std::string(file),
      "word " + shown(word) + " is longer than " + std::to_string(MAX_WORD_BYTES) + " bytes");
}

bool is_plain_identifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_identifier_char(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::optional<std::string_view> find_unsafe_name(const TableDescription& table) {
  // The table's own name must be tested first: skip_warning tells the two cases apart only by
  // comparing the unsafe name with it.
  if (!is_plain_identifier(table.table_name)) return table.table_name;
  for (std::int16_t i = 0; i < table.column_count; ++i) {
    if (!is_plain_identifier(table.column_names[i])) return table.column_names[i];
  }
  return std::nullopt;
}

std::string skip_warning(std::string_view table_name, std::string_view unsafe) {
  // A column of a table whose own name is plain has a plain name when it is that name, so an
  // unsafe name equal to the table's is the table's own.
  const std::string what = unsafe == table_name
                               ? "table name " + shown(table_name)
                               : "table " + shown(table_name) + ": " + shown(unsafe);
  return what + " is not a plain identifier; the table is skipped";
}

std::string shown(std::string_view name) {
  if (name.size() <= MAX_SHOWN_NAME) return common::quoted(name);
  // Cutting before quoting makes the limit count bytes of the name, not of its escapes, and no
  // escape is split.
  std::string text = common::quoted(name.substr(0, MAX_SHOWN_NAME));
  // The last character is the closing quote, so the dots land inside the quotes.
  text.insert(text.size() - 1, "...");
  return text;
}

}  // namespace tabexport
