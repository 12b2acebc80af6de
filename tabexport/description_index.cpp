#include "tabexport/description_index.h"

#include <algorithm>

#include "common/stop.h"
#include "common/text_chars.h"
#include "common/word_reader.h"
#include "tabexport/words.h"

namespace tabexport {

// One function, longer than a screen: the pass over the file keeps the word under way across the
// reads, and each way the pass ends (the end, a Ctrl-Z, a word too long, a failure) is where it
// happens in the loop.
DescriptionIndex::DescriptionIndex(common::Source& describe, NameWindow& window,
                                   std::size_t read_size)
    : window_(window) {
  std::size_t unfound = 0;
  for (NameWindow::Id id = 0; id < window.size(); ++id) {
    if (!is_plain_identifier(window[id])) {
      window.record(id).columns_at = NameRecord::kNotLookedFor;
      continue;
    }
    ++unfound;
    longest_ = std::max(longest_, window[id].size());
  }
  common::TextBlocks blocks(describe, read_size);
  const char* const block = blocks.data();
  std::string word;  // the word under way, as far as a name or a message needs it
  std::size_t length = 0;
  std::uint64_t offset = 0;
  try {
    while (unfound > 0) {
      std::size_t got = blocks.refill();
      bool last = blocks.ended();
      for (std::size_t i = 0; i < got; ++i) {
        auto c = static_cast<unsigned char>(block[i]);
        if (c == common::kCR) continue;
        if (!common::is_blank(c)) {
          if (++length > MAX_WORD_BYTES) {
            // A search for any name still unfound stops at this word.
            too_long_ = word;
            return;
          }
          if (word.size() <= std::max(longest_, MAX_SHOWN_NAME)) word += static_cast<char>(c);
          last_char_end_ = offset + i + 1;
          continue;
        }
        if (length > 0 && word_done(word, length)) --unfound;
        word.clear();
        length = 0;
      }
      offset += got;
      if (last) {
        if (length > 0 && word_done(word, length)) --unfound;
        break;
      }
    }
  } catch (const common::Stop&) {
    failure_ = std::current_exception();
  }
}

std::optional<std::uint64_t> DescriptionIndex::find(std::string_view name) const {
  NameWindow::Id id = window_.find(name);
  if (id != NameWindow::kNone && window_.record(id).described()) {
    return window_.record(id).columns_at;
  }
  if (too_long_) throw word_too_long(kDescribeFile, *too_long_);
  if (failure_) std::rethrow_exception(failure_);
  return std::nullopt;
}

bool DescriptionIndex::word_done(const std::string& word, std::size_t length) {
  if (length > longest_) return false;
  NameWindow::Id id = window_.find(word);
  if (id == NameWindow::kNone || window_.record(id).columns_at != NameRecord::kNone) return false;
  window_.record(id).columns_at = last_char_end_;
  return true;
}

std::size_t ShortReads::read(char* buf, std::size_t cap) {
  return source_.read(buf, std::min(cap, most_));
}

}  // namespace tabexport
