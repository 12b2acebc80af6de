#include "tabexport/description_index.h"

#include <algorithm>
#include <cstring>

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
    shortest_ = std::min(shortest_, window[id].size());
    first_chars_[static_cast<unsigned char>(window[id].front())] = true;
  }
  // How much of a word is kept: enough to tell it from every name, and for a message.
  const std::size_t kept = std::max(longest_, MAX_SHOWN_NAME);
  common::TextBlocks blocks(describe, read_size);
  const char* const block = blocks.data();
  std::string word;  // the word under way, as far as `kept` and one more
  std::size_t length = 0;
  std::uint64_t offset = 0;
  try {
    while (unfound > 0) {
      std::size_t got = blocks.refill();
      bool last = blocks.ended();
      for (std::size_t i = 0; i < got;) {
        auto c = static_cast<unsigned char>(block[i]);
        if (c == common::kCR) {
          ++i;
          continue;
        }
        if (common::is_blank(c)) {
          if (length > 0 && word_done(word, length)) --unfound;
          word.clear();
          length = 0;
          ++i;
          continue;
        }
        // A run of the word's characters, up to a blank or a CR.
        std::size_t run_end = i + 1;
        while (run_end < got && !common::is_blank(static_cast<unsigned char>(block[run_end])))
          ++run_end;
        std::size_t run = run_end - i;
        if (length == 0 && run_end < got && block[run_end] != common::kCR &&
            run <= MAX_WORD_BYTES) {
          // A whole word, ended by a blank within the block: compared where it stands.
          last_char_end_ = offset + run_end;
          if (word_done(std::string_view(block + i, run), run)) --unfound;
          i = run_end + 1;
          continue;
        }
        const bool too_long = length + run > MAX_WORD_BYTES;
        if (too_long) run = MAX_WORD_BYTES - length;
        if (word.size() <= kept) word.append(block + i, std::min(run, kept + 1 - word.size()));
        if (too_long) {
          // A search for any name still unfound stops at this word.
          too_long_ = word;
          return;
        }
        length += run;
        last_char_end_ = offset + run_end;
        i = run_end;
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

std::optional<std::uint64_t> DescriptionIndex::find(NameWindow::Id id) const {
  if (window_.record(id).described()) {
    return window_.record(id).columns_at;
  }
  if (too_long_) throw word_too_long(kDescribeFile, *too_long_);
  if (failure_) std::rethrow_exception(failure_);
  return std::nullopt;
}

bool DescriptionIndex::word_done(std::string_view word, std::size_t length) {
  if (length > longest_ || length < shortest_ ||
      !first_chars_[static_cast<unsigned char>(word.front())]) {
    return false;
  }
  NameWindow::Id id = window_.find(word);
  if (id == NameWindow::kNone || window_.record(id).columns_at != NameRecord::kNone) return false;
  window_.record(id).columns_at = last_char_end_;
  return true;
}

BlockCache::BlockCache(common::Source& source, std::size_t block_size, std::size_t most)
    : source_(source), block_size_(block_size), most_(most), block_(new char[block_size]) {}

std::size_t BlockCache::read(char* buf, std::size_t cap) {
  if (pos_ == size_) {
    block_at_ += size_;
    size_ = pos_ = 0;
    if (source_at_ != block_at_) {
      source_.seek(block_at_);
      source_at_ = block_at_;
    }
    size_ = source_.read(block_.get(), block_size_);
    source_at_ += size_;
  }
  std::size_t n = std::min({cap, most_, size_ - pos_});
  std::memcpy(buf, block_.get() + pos_, n);
  pos_ += n;
  return n;
}

void BlockCache::seek(std::uint64_t offset) {
  if (offset >= block_at_ && offset - block_at_ <= size_) {
    pos_ = static_cast<std::size_t>(offset - block_at_);
    return;
  }
  block_at_ = offset;
  size_ = pos_ = 0;
}

void BlockCache::forget() {
  size_ = pos_ = 0;
  source_at_ = kUnknown;
}

}  // namespace tabexport
