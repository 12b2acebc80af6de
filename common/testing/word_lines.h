// Lines read by the word reader's rules, for the models that the tests hold the programs to: a
// line ends at LF, which is consumed but no part of the line, and every CR is dropped.
#pragma once

#include <string>
#include <string_view>

#include "common/word_reader.h"

namespace common::testing {

// Takes the rest of the current line into `line`. False when the input has ended before any
// character of a line.
inline bool read_line(WordReader& reader, std::string& line) {
  line.clear();
  reader.keep(1);
  if (reader.next() == reader.end()) return false;
  do {
    std::string_view rest(reader.next(), static_cast<std::size_t>(reader.end() - reader.next()));
    std::size_t lf = rest.find('\n');
    line.append(rest.substr(0, lf));
    if (lf != std::string_view::npos) {
      reader.taken_to(reader.next() + lf + 1);
      return true;
    }
    reader.taken_to(reader.end());
    reader.keep(1);
  } while (reader.next() != reader.end());
  return true;
}

}  // namespace common::testing
