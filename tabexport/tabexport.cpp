#include "tabexport/tabexport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/line_reader.h"
#include "common/message.h"
#include "common/text_chars.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabexport {

namespace {

bool is_identifier_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c == '.' || c == '@';
}

bool is_plain_identifier(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_identifier_char(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A name from the input as messages show it: quoted, and cut to its first kShownNameBytes
// bytes, with "..." after them, when it is longer.
std::string shown(std::string_view name) {
  if (name.size() <= kShownNameBytes) return common::quoted(name);
  std::string text = common::quoted(name.substr(0, kShownNameBytes));
  text.insert(text.size() - 1, "...");
  return text;
}

// The stop for a word of `file` longer than kMaxWordBytes, of which `word` holds the first ones.
common::Stop word_too_long(std::string_view file, std::string_view word) {
  return common::Stop(
      common::kErrorRange, kPlaceWordTooLong, std::string(file),
      "word " + shown(word) + " is longer than " + std::to_string(kMaxWordBytes) + " bytes");
}

// Reads the next word of `file` (TABLES.IN or DESCRIBE.IN) into `word`; false at the end of the
// file. A word longer than kMaxWordBytes, which no table or column name can be, is a Stop, read
// only as far as that takes.
bool read_word(common::WordReader& reader, std::string_view file, std::string& word) {
  bool went_on = false;
  if (!reader.read_word(word, kMaxWordBytes, &went_on)) return false;
  if (went_on) throw word_too_long(file, word);
  return true;
}

// The bytes that a fixed-size copy may move past what it means to: the read blocks and the field
// line buffer have this many to spare after their ends.
constexpr std::size_t kSpare = 64;

// DISPATCH.IN read in large blocks from a chosen byte onwards, up to its first Ctrl-Z (nothing
// after it is ever read). Byte offsets count the file's own bytes, CRs included.
class DumpReader {
 public:
  DumpReader(common::Source& source, std::size_t block_size)
      : source_(source),
        block_size_(block_size),
        block_(new char[block_size + kSpare]()),
        lf_bits_(new std::uint64_t[block_size / 64 + 1]),
        stray_cr_bits_(new std::uint64_t[block_size / 64 + 1]) {}

  // The next fill() reads from byte `offset` on, up to byte `limit`.
  void start_at(std::uint64_t offset, std::uint64_t limit = UINT64_MAX) {
    if (offset != source_offset_) source_.seek(offset);
    source_offset_ = offset;
    end_offset_ = offset;
    limit_ = limit;
    ended_ = false;
    size_ = 0;
  }
  // Reads the next block; false at the end of the dump.
  bool fill() {
    if (ended_ || source_offset_ >= limit_) return false;
    std::uint64_t want = std::min<std::uint64_t>(block_size_, limit_ - source_offset_);
    std::size_t got = source_.read(block_.get(), static_cast<std::size_t>(want));
    block_offset_ = source_offset_;
    source_offset_ += got;
    size_ = got;
    if (const void* z = std::memchr(block_.get(), common::kCtrlZ, got)) {
      size_ = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
      ended_ = true;
    }
    if (got == 0) ended_ = true;
    end_offset_ = block_offset_ + size_;
    find_line_breaks();
    return size_ > 0;
  }
  // The first LF of the block at or after `from`, or the block's end.
  const char* next_lf(const char* from) const { return next_bit(lf_bits_.get(), from); }
  // The first CR at or after `from` that does not stand right before an LF, or the block's end.
  // (A CR that ends the block counts as one.)
  const char* next_stray_cr(const char* from) const { return next_bit(stray_cr_bits_.get(), from); }
  const char* data() const { return block_.get(); }
  std::size_t size() const { return size_; }
  // The block's LFs, a bit a byte from the first, 64 bytes a word: (size() + 63) / 64 words.
  const std::uint64_t* lf_bits() const { return lf_bits_.get(); }
  // The offset of a byte of the current block, or of the end of what was read.
  std::uint64_t offset_of(const char* at) const {
    return block_offset_ + static_cast<std::uint64_t>(at - block_.get());
  }
  std::uint64_t end_offset() const { return end_offset_; }

 private:
  // Marks the block's LFs and stray CRs, a bit a byte, 64 bytes a word.
  void find_line_breaks() {
    const char* data = block_.get();
    std::size_t full_words = size_ / 64;
    mark_words(data, full_words, lf_bits_.get(), stray_cr_bits_.get());
    std::size_t words = (size_ + 63) / 64;
    if (full_words < words) {
      // The bytes after the block's end are left from earlier reads: the last word bit by bit.
      std::uint64_t lf = 0;
      std::uint64_t cr = 0;
      for (std::size_t i = 64 * full_words; i < size_; ++i) {
        lf |= static_cast<std::uint64_t>(data[i] == '\n') << (i % 64);
        cr |= static_cast<std::uint64_t>(data[i] == '\r') << (i % 64);
      }
      lf_bits_[full_words] = lf;
      stray_cr_bits_[full_words] = cr;
    }
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t lf_after = lf_bits_[w] >> 1;
      if (w + 1 < words) lf_after |= lf_bits_[w + 1] << 63;
      stray_cr_bits_[w] &= ~lf_after;
    }
  }
  // The LFs and CRs of `words` times 64 bytes at `at`, a word of each per 64 bytes.
  static void mark_words(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
#if defined(__x86_64__)
    static const bool has_avx2 = __builtin_cpu_supports("avx2");
    if (has_avx2) {
      mark_words_avx2(at, words, lf, cr);
      return;
    }
#endif
    for (std::size_t w = 0; w < words; ++w)
      mark_64(at + 64 * w, lf[w], cr[w]);
  }
#if defined(__x86_64__)
  __attribute__((target("avx2"))) static void mark_words_avx2(const char* at, std::size_t words,
                                                              std::uint64_t* lf,
                                                              std::uint64_t* cr) {
    const __m256i lf_bytes = _mm256_set1_epi8('\n');
    const __m256i cr_bytes = _mm256_set1_epi8('\r');
    for (std::size_t w = 0; w < words; ++w, at += 64) {
      __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
      auto lf_low =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf_bytes)));
      auto lf_high =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf_bytes)));
      auto cr_low =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr_bytes)));
      auto cr_high =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr_bytes)));
      lf[w] = lf_low | static_cast<std::uint64_t>(lf_high) << 32;
      cr[w] = cr_low | static_cast<std::uint64_t>(cr_high) << 32;
    }
  }
#endif
  // The LFs and CRs of the 64 bytes at `at`.
  static void mark_64(const char* at, std::uint64_t& lf, std::uint64_t& cr) {
    lf = 0;
    cr = 0;
#if defined(__SSE2__)
    const __m128i lf_bytes = _mm_set1_epi8('\n');
    const __m128i cr_bytes = _mm_set1_epi8('\r');
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
      auto lf16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf_bytes)));
      auto cr16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr_bytes)));
      lf |= static_cast<std::uint64_t>(lf16) << (16 * i);
      cr |= static_cast<std::uint64_t>(cr16) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
      lf |= static_cast<std::uint64_t>(at[i] == '\n') << i;
      cr |= static_cast<std::uint64_t>(at[i] == '\r') << i;
    }
#endif
  }
  const char* next_bit(const std::uint64_t* bits, const char* from) const {
    auto at = static_cast<std::size_t>(from - block_.get());
    std::size_t words = (size_ + 63) / 64;
    std::size_t w = at / 64;
    if (w >= words) return block_.get() + size_;
    std::uint64_t word = bits[w] & (~std::uint64_t{0} << (at % 64));
    while (word == 0) {
      if (++w == words) return block_.get() + size_;
      word = bits[w];
    }
    return block_.get() + 64 * w + static_cast<std::size_t>(std::countr_zero(word));
  }

  common::Source& source_;
  std::size_t block_size_;
  std::unique_ptr<char[]> block_;
  std::unique_ptr<std::uint64_t[]> lf_bits_;
  std::unique_ptr<std::uint64_t[]> stray_cr_bits_;
  std::size_t size_ = 0;
  std::uint64_t block_offset_ = 0;
  std::uint64_t source_offset_ = 0;  // where the source's next read starts
  std::uint64_t end_offset_ = 0;
  std::uint64_t limit_ = UINT64_MAX;
  bool ended_ = false;
};

// Walks the lines of the dump from where `dump` starts. A line ends at LF and every CR is dropped.
// A line whose text stands whole in one block, with no CR but the one before its LF, goes to
// visit.whole(text, size, begin, next) in one piece; any other line goes to
// visit.piece(text, size) in the CR-free stretches it is made of, then to visit.end(begin, next).
// `begin` is the offset of the line, `next` that of the line after it. A last line without LF is
// a line when it holds a character other than CR. A visitor with passes_over(first byte) has the
// lines it passes over only counted, by passed_over(lines). A visitor with whole_run(dump, p,
// stray_cr) is first offered the lines from p, a line's start, on: it takes whole lines as whole()
// would and gives the start of the first line it left, or nullptr when the walk is to end. The
// walk ends at the end of the dump or when whole(), end() or whole_run() says so.
template <typename Visitor>
void walk_lines(DumpReader& dump, Visitor& visit) {
  bool in_parts = false;   // a line begun in pieces goes on
  bool has_chars = false;  // ... and has a character other than CR
  std::uint64_t parts_begin = 0;
  while (dump.fill()) {
    const char* p = dump.data();
    const char* const end = p + dump.size();
    const char* stray_cr = dump.next_stray_cr(p);  // the first at or after p
    while (p < end) {
      if constexpr (requires { visit.passes_over('x'); }) {
        // Lines whose first byte the visitor passes over are only counted.
        if (!in_parts) {
          // The LFs from p on, taken from the block's bits in turn.
          const std::uint64_t* const lf_bits = dump.lf_bits();
          const std::size_t words = (dump.size() + 63) / 64;
          auto at = static_cast<std::size_t>(p - dump.data());
          std::size_t w = at / 64;
          std::uint64_t bits = lf_bits[w] & (~std::uint64_t{0} << (at % 64));
          std::uint64_t passed = 0;
          while (visit.passes_over(static_cast<unsigned char>(*p))) {
            while (bits == 0 && ++w < words)
              bits = lf_bits[w];
            if (bits == 0) break;
            ++passed;
            p = dump.data() + 64 * w + static_cast<std::size_t>(std::countr_zero(bits)) + 1;
            bits &= bits - 1;
            if (p == end) break;
          }
          visit.passed_over(passed);
          if (p == end) break;
        }
      }
      if constexpr (requires { visit.whole_run(dump, p, stray_cr); }) {
        // A visitor with whole_run() takes as many whole lines at once as it can.
        if (!in_parts) {
          if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
          const char* stopped = visit.whole_run(dump, p, stray_cr);
          if (!stopped) return;
          p = stopped;
          if (p == end) break;
        }
      }
      const char* lf = dump.next_lf(p);
      bool found = lf != end;
      if (!in_parts && found) {
        if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
        // Any CR before the text's end is a stray one; only the one right before the LF is not.
        const char* text_end = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        if (stray_cr >= text_end) {
          if (!visit.whole(p, static_cast<std::size_t>(text_end - p), dump.offset_of(p),
                           dump.offset_of(lf + 1))) {
            return;
          }
          p = lf + 1;
          continue;
        }
      }
      if (!in_parts) parts_begin = dump.offset_of(p);
      in_parts = true;
      while (p < lf) {
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
        const char* stretch_end = cr ? cr : lf;
        if (stretch_end > p) {
          visit.piece(p, static_cast<std::size_t>(stretch_end - p));
          has_chars = true;
        }
        p = cr ? cr + 1 : lf;
      }
      if (!found) break;
      in_parts = has_chars = false;
      p = lf + 1;
      if (!visit.end(parts_begin, dump.offset_of(p))) return;
    }
  }
  if (in_parts && has_chars) visit.end(parts_begin, dump.end_offset());
}

// Where the first heading line of a name stands in the dump, and its block.
struct BlockRecord {
  bool found = false;
  std::uint64_t heading_line = 0;  // counted from 1
  std::uint64_t data_offset = 0;   // the offset of the block's first line
  std::uint64_t data_end = 0;      // ... and of the end of its last
  std::int64_t line_count = 0;
};

// The one pass over the dump: every line is compared with the names whose heading has not come
// yet, and a line that begins with "#" ends every block still open. A line is compared only as
// far as the longest name reaches. The pass ends early once every name has its block, ended.
class HeadingScan {
 public:
  explicit HeadingScan(std::unordered_map<std::string_view, BlockRecord>& blocks)
      : blocks_(blocks), unfound_(blocks.size()) {
    for (const auto& [name, record] : blocks) {
      shortest_ = std::min(shortest_, name.size());
      longest_ = std::max(longest_, name.size());
      first_chars_[static_cast<unsigned char>(name.front())] = true;
    }
    wanted_first_ = first_chars_;
    wanted_first_[static_cast<unsigned char>(kEndMark)] = true;
    wanted_first_['\r'] = true;
  }

  bool whole(const char* text, std::size_t size, std::uint64_t begin, std::uint64_t next) {
    return line_done(text, size, size > 0 ? static_cast<unsigned char>(*text) : -1, begin, next);
  }
  void piece(const char* text, std::size_t size) {
    if (first_ < 0) first_ = static_cast<unsigned char>(*text);
    length_ += size;
    if (held_.size() <= longest_) held_.append(text, std::min(size, longest_ + 1 - held_.size()));
  }
  bool end(std::uint64_t begin, std::uint64_t next) {
    bool more = line_done(held_.data(), length_, first_, begin, next);
    held_.clear();
    length_ = 0;
    first_ = -1;
    return more;
  }
  // A line can be passed over unread when its first byte is no name's first character, no "#"
  // and no CR (which may stand before either).
  bool passes_over(unsigned char first) const { return !wanted_first_[first]; }
  void passed_over(std::uint64_t lines) { line_ += lines; }
  // At the end of the dump every open block ends.
  void finish(std::uint64_t end_offset) { end_open_blocks(line_ + 1, end_offset); }

 private:
  // `text` holds the line's first characters, all of them when `length` is within the longest
  // name; `first` is its first character, -1 for an empty line.
  bool line_done(const char* text, std::uint64_t length, int first, std::uint64_t begin,
                 std::uint64_t next) {
    ++line_;
    if (first == kEndMark) {
      end_open_blocks(line_, begin);
      if (unfound_ == 0) return false;
    }
    if (length >= shortest_ && length <= longest_ && first_chars_[static_cast<unsigned>(first)]) {
      auto it = blocks_.find(std::string_view(text, static_cast<std::size_t>(length)));
      if (it != blocks_.end() && !it->second.found) {
        it->second.found = true;
        it->second.heading_line = line_;
        it->second.data_offset = next;
        open_.push_back(&it->second);
        --unfound_;
      }
    }
    return true;
  }
  // The blocks still open end before line `end_line`, which begins at `end_offset`.
  void end_open_blocks(std::uint64_t end_line, std::uint64_t end_offset) {
    for (BlockRecord* record : open_) {
      record->line_count = static_cast<std::int64_t>(end_line - record->heading_line - 1);
      record->data_end = end_offset;
    }
    open_.clear();
  }

  std::unordered_map<std::string_view, BlockRecord>& blocks_;
  std::size_t unfound_;
  std::size_t shortest_ = SIZE_MAX;
  std::size_t longest_ = 0;
  std::array<bool, 256> first_chars_{};
  std::array<bool, 256> wanted_first_{};  // ... and "#" and CR
  std::vector<BlockRecord*> open_;
  std::uint64_t line_ = 0;
  // The line taken in pieces so far.
  std::string held_;
  std::uint64_t length_ = 0;
  int first_ = -1;
};

// EXPORT.OUT's field lines, gathered in a large buffer and handed to its writer in bulk.
class FieldOutput {
 public:
  FieldOutput(common::TextWriter& export_out, std::size_t buffer_size)
      : export_out_(export_out),
        buffer_size_(buffer_size),
        buffer_(new char[buffer_size + kSpare]) {}

  std::size_t room() const { return buffer_size_ - used_; }
  // Where the caller writes up to room() bytes at once (and may scribble on kSpare more), then
  // reports them with added().
  char* at() { return buffer_.get() + used_; }
  void added(std::size_t size) { used_ += size; }
  // Copies `text`, handing full buffers on as it goes.
  void put(const char* text, std::size_t size) {
    while (size > 0) {
      if (used_ == buffer_size_) flush();
      std::size_t n = std::min(size, buffer_size_ - used_);
      std::memcpy(buffer_.get() + used_, text, n);
      used_ += n;
      text += n;
      size -= n;
    }
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  void line_finished() { finished_ = used_; }
  void flush() {
    std::size_t n = used_;
    used_ = finished_ = 0;  // handed on even when the file fails, as the writer drops its text
    try {
      export_out_.put_large(std::string_view(buffer_.get(), n));
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  // At a stop: the finished lines still held are handed on, unless EXPORT.OUT itself failed; a
  // line cut short by the stop is not (a line too long to be held went on in parts).
  void flush_finished() noexcept {
    used_ = finished_;
    if (failed_) return;
    try {
      flush();
    } catch (...) {
      // Those lines were written before the stop under way, so their failure is the one reported.
      common::keep_failure(std::current_exception());
    }
  }

 private:
  common::TextWriter& export_out_;
  std::size_t buffer_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::size_t finished_ = 0;
  bool failed_ = false;
};

// The field lines of one table, one per line of its block, the column position cycling.
class FieldLines {
 public:
  FieldLines(const TableDescription& table, std::int64_t line_count, FieldOutput& out)
      : table_(table), remaining_(line_count), out_(out) {
    for (std::int16_t i = 0; i < table.column_count; ++i) {
      auto column = static_cast<std::size_t>(i);
      std::string& after = after_name_[column];
      if (table.column_lengths[i] > kShownLengthAbove) {
        after += '(';
        after += std::to_string(table.column_lengths[i]);
        after += ')';
      }
      after += " \"";
      const std::string& name = table.column_names[column];
      Prefix& prefix = prefixes_[column];
      prefix.size = name.size() + after.size();
      if (prefix.size <= kSpare) {
        std::memcpy(prefix.bytes.data(), name.data(), name.size());
        std::memcpy(prefix.bytes.data() + name.size(), after.data(), after.size());
      } else {
        short_prefixes_ = false;
      }
    }
  }

  // `text` has kSpare bytes to spare after it.
  bool whole(const char* text, std::size_t size, std::uint64_t, std::uint64_t) {
    if (std::string_view(text, size) == kNullValue) size = 0;
    const Prefix& prefix = prefixes_[column_];
    std::size_t line_size = prefix.size + size + kLineTail.size();
    // Short lines, the most, go in fixed-size copies that the compiler does without a call.
    if (prefix.size <= kSpare && size <= kSpare && line_size <= out_.room()) {
      char* at = out_.at();
      std::memcpy(at, prefix.bytes.data(), kSpare);
      at += prefix.size;
      std::memcpy(at, text, kSpare);
      at += size;
      std::memcpy(at, kLineTail.data(), kLineTail.size());
      out_.added(line_size);
      return line_done();
    }
    const std::string& name = table_.column_names[column_];
    const std::string& after = after_name_[column_];
    if (line_size > out_.room()) {
      out_.flush();
      if (line_size > out_.room()) {
        piece(text, size);
        return end(0, 0);
      }
    }
    char* at = out_.at();
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    std::memcpy(at, after.data(), after.size());
    at += after.size();
    std::memcpy(at, text, size);
    at += size;
    std::memcpy(at, kLineTail.data(), kLineTail.size());
    out_.added(line_size);
    return line_done();
  }
  // Takes the whole lines from `p` on in one loop, as whole() takes them, while each is short, has
  // no stray CR (none stands before `stray_cr`) and fits in the buffer; gives the start of the
  // first line left, or nullptr after the block's last line.
  const char* whole_run(const DumpReader& dump, const char* p, const char* stray_cr) {
    if (!short_prefixes_) return p;
    const char* const data = dump.data();
    const std::uint64_t* const lf_bits = dump.lf_bits();
    const std::size_t words = (dump.size() + 63) / 64;
    auto at = static_cast<std::size_t>(p - data);
    std::size_t w = at / 64;
    std::uint64_t bits = lf_bits[w] & (~std::uint64_t{0} << (at % 64));
    char* const out_begin = out_.at();
    char* out = out_begin;
    char* const out_end = out + out_.room();
    std::size_t column = column_;
    std::int64_t remaining = remaining_;
    const auto columns = static_cast<std::size_t>(table_.column_count);
    for (;;) {
      while (bits == 0) {
        if (++w == words) goto stopped;
        bits = lf_bits[w];
      }
      const char* lf = data + 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
      const char* text_end = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
      if (text_end > stray_cr) break;
      auto size = static_cast<std::size_t>(text_end - p);
      if (size > kSpare) break;
      if (is_null(p, size)) size = 0;
      const Prefix& prefix = prefixes_[column];
      std::size_t line_size = prefix.size + size + kLineTail.size();
      if (line_size > static_cast<std::size_t>(out_end - out)) break;
      std::memcpy(out, prefix.bytes.data(), kSpare);
      std::memcpy(out + prefix.size, p, kSpare);
      std::memcpy(out + prefix.size + size, kLineTail.data(), kLineTail.size());
      out += line_size;
      bits &= bits - 1;
      p = lf + 1;
      if (++column == columns) column = 0;
      if (--remaining == 0) {
        p = nullptr;
        break;
      }
    }
  stopped:
    out_.added(static_cast<std::size_t>(out - out_begin));
    out_.line_finished();
    column_ = column;
    remaining_ = remaining;
    return p;
  }
  // A line in pieces: its first characters are held back until they cannot be "<NULL>".
  void piece(const char* text, std::size_t size) {
    begin_field();
    if (held_.size() <= kNullValue.size()) {
      std::size_t take = std::min(size, kNullValue.size() + 1 - held_.size());
      held_.append(text, take);
      if (held_.size() <= kNullValue.size()) return;
      out_.put(held_);
      text += take;
      size -= take;
    }
    out_.put(text, size);
  }
  bool end(std::uint64_t, std::uint64_t) {
    begin_field();
    if (held_.size() <= kNullValue.size() && held_ != kNullValue) out_.put(held_);
    out_.put(kLineTail);
    held_.clear();
    begun_ = false;
    return line_done();
  }

 private:
  static constexpr std::string_view kLineTail = "\"\r\n";

  // Whether the `size` bytes at `text`, which has 8 bytes or more to spare after it, are "<NULL>":
  // its six bytes compared at once.
  static bool is_null(const char* text, std::size_t size) {
    static_assert(kNullValue.size() == 6);
    constexpr char kPadded[8] = {'<', 'N', 'U', 'L', 'L', '>', 0, 0};
    constexpr unsigned char kMask[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0};
    std::uint64_t bytes;
    std::uint64_t null;
    std::uint64_t mask;
    std::memcpy(&bytes, text, 8);
    std::memcpy(&null, kPadded, 8);
    std::memcpy(&mask, kMask, 8);
    return size == kNullValue.size() && ((bytes ^ null) & mask) == 0;
  }

  void begin_field() {
    if (begun_) return;
    out_.put(table_.column_names[column_]);
    out_.put(after_name_[column_]);
    begun_ = true;
  }
  bool line_done() {
    out_.line_finished();
    if (++column_ == static_cast<std::size_t>(table_.column_count)) column_ = 0;
    return --remaining_ > 0;
  }

  const TableDescription& table_;
  std::int64_t remaining_;
  FieldOutput& out_;
  // What follows each column's name: its length when shown, a blank and the opening quote.
  std::array<std::string, MAX_COLUMNS> after_name_;
  // The name and what follows it, in one piece when they are short.
  struct Prefix {
    std::array<char, kSpare> bytes{};
    std::size_t size = 0;
  };
  std::array<Prefix, MAX_COLUMNS> prefixes_;
  bool short_prefixes_ = true;  // every prefix fits in its Prefix
  std::size_t column_ = 0;
  bool begun_ = false;
  std::string held_;
};

class IndexedExport : public ResultExport {
 public:
  IndexedExport(const ExportContext& context, ExportBlocks blocks)
      : context_(context),
        read_size_(blocks.read_size),
        out_(context.export_out, blocks.field_buffer_size) {}

  void export_results(const TableDescription& table) override {
    if (!indexed_) build_index(table.table_name);
    const BlockRecord* block = nullptr;
    if (auto it = blocks_.find(table.table_name); it != blocks_.end() && it->second.found) {
      block = &it->second;
    }
    std::int64_t line_count = block ? block->line_count : 0;
    // Without columns there are no rows (and no field lines).
    std::int64_t row_count = table.column_count > 0 ? line_count / table.column_count : 0;
    common::TextWriter& export_out = context_.export_out;
    export_out.put(table.table_name).put('(').put_int(table.column_count).put(")(");
    export_out.put_int(row_count).put(')').end_line();
    if (row_count <= 0) return;

    dump_->start_at(block->data_offset, block->data_end);
    FieldLines lines(table, line_count, out_);
    try {
      walk_lines(*dump_, lines);
      out_.flush();
    } catch (...) {
      out_.flush_finished();
      throw;
    }
  }

  void close() override {
    if (dispatch_in_) dispatch_in_->close();
  }

 private:
  void build_index(std::string_view current) {
    indexed_ = true;
    for (const std::string& name : context_.names.read_ahead(current))
      blocks_.emplace(name, BlockRecord{});
    dispatch_in_ = open_dispatch(context_.files);
    if (!dispatch_in_) return;
    dump_ = std::make_unique<DumpReader>(*dispatch_in_, read_size_);
    HeadingScan scan(blocks_);
    walk_lines(*dump_, scan);
    scan.finish(dump_->end_offset());
  }

  ExportContext context_;
  std::size_t read_size_;
  bool indexed_ = false;
  std::unordered_map<std::string_view, BlockRecord> blocks_;
  std::unique_ptr<common::Source> dispatch_in_;
  std::unique_ptr<DumpReader> dump_;
  FieldOutput out_;
};
// Where the first word of DESCRIBE.IN equal to each name stands: one pass over the file, read as
// the word reader reads it (every CR dropped, a Ctrl-Z its end, words between blanks), that ends
// where a search from the start would end for a name not in the file: at the end, at a word
// longer than kMaxWordBytes, or at a failure to read.
class DescriptionIndex {
 public:
  // Reads `describe` from its start for the plain identifiers among `names`.
  DescriptionIndex(common::Source& describe, const std::unordered_set<std::string>& names,
                   std::size_t read_size) {
    for (const std::string& name : names) {
      if (!is_plain_identifier(name)) continue;  // never looked for
      found_.emplace(name, kUnfound);
      longest_ = std::max(longest_, name.size());
    }
    std::unique_ptr<char[]> block(new char[read_size]);
    std::string word;  // the word under way, as far as a name or a message needs it
    std::size_t length = 0;
    std::uint64_t offset = 0;
    std::size_t unfound = found_.size();
    try {
      while (unfound > 0) {
        std::size_t got = describe.read(block.get(), read_size);
        bool last = got == 0;
        if (const void* z = std::memchr(block.get(), common::kCtrlZ, got)) {
          got = static_cast<std::size_t>(static_cast<const char*>(z) - block.get());
          last = true;
        }
        for (std::size_t i = 0; i < got; ++i) {
          auto c = static_cast<unsigned char>(block[i]);
          if (c == common::kCR) continue;
          if (!common::is_blank(c)) {
            if (++length > kMaxWordBytes) {
              // A search for any name still unfound stops at this word.
              too_long_ = word;
              return;
            }
            if (word.size() <= std::max(longest_, kShownNameBytes)) word += static_cast<char>(c);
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

  // Where the columns of `name`, a plain identifier, begin: the offset after its word, or nothing
  // when DESCRIBE.IN has no word equal to it. A search that would have stopped on its way is that
  // stop.
  std::optional<std::uint64_t> find(const std::string& name) const {
    auto it = found_.find(name);
    if (it != found_.end() && it->second != kUnfound) return it->second;
    if (too_long_) throw word_too_long(kDescribeFile, *too_long_);
    if (failure_) std::rethrow_exception(failure_);
    return std::nullopt;
  }

 private:
  static constexpr std::uint64_t kUnfound = UINT64_MAX;

  // A word has ended; true when it is the first equal to a name.
  bool word_done(const std::string& word, std::size_t length) {
    if (length > longest_) return false;
    auto it = found_.find(word);
    if (it == found_.end() || it->second != kUnfound) return false;
    it->second = last_char_end_;
    return true;
  }

  std::unordered_map<std::string, std::uint64_t> found_;  // kUnfound until found
  std::size_t longest_ = 0;
  std::uint64_t last_char_end_ = 0;      // the offset after the last word character
  std::optional<std::string> too_long_;  // the first characters of the word that stops the pass
  std::exception_ptr failure_;
};

// A source read at most `most` bytes at a time: a table's columns take a few hundred bytes, where
// the word reader would read a whole block of DESCRIBE.IN for every table.
class ShortReads : public common::Source {
 public:
  ShortReads(common::Source& source, std::size_t most) : source_(source), most_(most) {}
  std::size_t read(char* buf, std::size_t cap) override {
    return source_.read(buf, std::min(cap, most_));
  }
  void rewind() override { source_.rewind(); }
  void seek(std::uint64_t offset) override { source_.seek(offset); }

 private:
  common::Source& source_;
  std::size_t most_;
};

constexpr std::size_t kColumnsReadSize = 4096;

// The entry of `files` with the name `name`, or the end.
std::vector<common::NamedFile>::iterator find_named(std::vector<common::NamedFile>& files,
                                                    std::string_view name) {
  return std::find_if(files.begin(), files.end(),
                      [&](const common::NamedFile& file) { return file.name == name; });
}

}  // namespace

std::unique_ptr<common::Source> FolderFiles::open_input(std::string_view name) {
  auto input = std::make_unique<common::FileSource>(std::string(name));
  common::NamedFile opened = input->identity();
  for (const common::NamedFile& output : created_) {
    if (opened.id && opened.id == output.id) {
      throw common::Stop(common::kErrorAccessDenied, common::kPlaceOpen, opened.name,
                         "is the same file as the output " + output.name);
    }
  }
  auto earlier = find_named(opened_, name);
  if (earlier != opened_.end()) {
    *earlier = std::move(opened);
  } else {
    opened_.push_back(std::move(opened));
  }
  return input;
}

std::unique_ptr<common::Sink> FolderFiles::create_output(std::string_view name) {
  // Each input as it stands: as it was opened, or, when it is read only later, the file its
  // name leads to now.
  std::vector<common::NamedFile> inputs;
  for (std::string_view input : {kTablesFile, kDescribeFile, kDispatchInFile}) {
    auto opened = find_named(opened_, input);
    inputs.push_back(
        opened != opened_.end()
            ? *opened
            : common::NamedFile{common::path_identity(std::string(input)), std::string(input)});
  }
  auto output = std::make_unique<common::FileSink>(std::string(name), inputs);
  created_.push_back(output->identity());
  return output;
}

int run(Files& files, const Warning& warn, const ExportMaker& make_export,
        const DescriptionLookup& lookup) {
  std::unique_ptr<common::Source> tables_in = files.open_input(kTablesFile);
  std::unique_ptr<common::Sink> dispatch_sink = files.create_output(kDispatchOutFile);
  std::unique_ptr<common::Sink> export_sink = files.create_output(kExportFile);
  common::TextWriter dispatch_out(*dispatch_sink);
  common::TextWriter export_out(*export_sink);
  common::WordReader tables(*tables_in);
  TableNames names(tables);
  std::unique_ptr<ResultExport> results = make_export(ExportContext{files, names, export_out});

  int status = kExitNormal;
  TableDescription table;
  std::string word;
  std::optional<DescriptionIndex> index;
  // Finds the table's description in DESCRIBE.IN, newly opened, and sets `describe` reading on
  // from the word found.
  auto find = [&](common::Source& describe_in, std::optional<ShortReads>& short_reads,
                  std::optional<common::WordReader>& describe) {
    if (!lookup.indexed) {
      describe.emplace(describe_in);
      return find_description(*describe, table.table_name, word);
    }
    if (!index) index.emplace(describe_in, names.read_ahead(table.table_name), lookup.read_size);
    std::optional<std::uint64_t> columns = index->find(table.table_name);
    if (!columns) return false;
    describe_in.seek(*columns);
    short_reads.emplace(describe_in, kColumnsReadSize);
    describe.emplace(*short_reads);
    return true;
  };
  while (names.next(table.table_name)) {
    // A table with a name that is no plain identifier is skipped, described or not.
    auto skip_table = [&](std::string_view unsafe) {
      warn("table " + shown(table.table_name) + ": " + shown(unsafe) +
           " is not a plain identifier; the table is skipped");
      dispatch_out.put(kNotFound).end_line();
      status = kExitTableSkipped;
    };
    std::unique_ptr<common::Source> describe_in = files.open_input(kDescribeFile);
    std::optional<ShortReads> short_reads;
    std::optional<common::WordReader> describe;
    if (!is_plain_identifier(table.table_name)) {
      skip_table(table.table_name);
    } else if (!find(*describe_in, short_reads, describe)) {
      dispatch_out.put(kNotFound).end_line();
    } else {
      read_columns(*describe, table);
      if (std::optional<std::string_view> unsafe = find_unsafe_name(table)) {
        skip_table(*unsafe);
      } else {
        write_select_line(table, dispatch_out);
        results->export_results(table);
      }
    }
    describe_in->close();
  }
  results->close();
  tables_in->close();
  dispatch_out.close();
  export_out.close();
  return status;
}

bool find_description(common::WordReader& describe, std::string_view table_name,
                      std::string& word) {
  if (describe.find_word(table_name, kMaxWordBytes, word)) return true;
  if (!word.empty()) throw word_too_long(kDescribeFile, word);
  return false;
}

void read_columns(common::WordReader& describe, TableDescription& table) {
  std::size_t count = 0;
  std::string name;
  std::string type;
  while (read_word(describe, kDescribeFile, name) && name.front() != kEndMark) {
    if (count == MAX_COLUMNS) {
      throw common::Stop(common::kErrorRange, kPlaceTooManyColumns, std::string(kDescribeFile),
                         "table " + shown(table.table_name) + " has more than " +
                             std::to_string(MAX_COLUMNS) + " columns");
    }
    // A description cut off after the column name leaves the type word empty: an ordinary type.
    read_word(describe, kDescribeFile, type);
    std::int16_t length = 0;
    if (type == kTypeVarchar) {
      // Without an integer there the length stays 0, and the word there is the next column name.
      describe.read_integer(length);
      table.column_tags[count] = kTagChar;
    } else if (type == kTypeDate) {
      table.column_tags[count] = kTagChar;
    } else {
      table.column_tags[count] = kTagNumber;
    }
    // The name moves into its slot; the slot's old text is the next word's storage.
    std::swap(table.column_names[count], name);
    table.column_lengths[count] = length;
    ++count;
  }
  table.column_count = static_cast<std::int16_t>(count);
}

void write_select_line(const TableDescription& table, common::TextWriter& dispatch_out) {
  dispatch_out.put(kSelect);
  for (std::int16_t i = 0; i < table.column_count; ++i) {
    if (i > 0) dispatch_out.put(kColumnSeparator);
    dispatch_out.put(table.column_tags[i]).put(table.column_names[i]);
  }
  dispatch_out.put(kFrom).put(table.table_name).put(';').end_line();
}

std::optional<std::string_view> find_unsafe_name(const TableDescription& table) {
  if (!is_plain_identifier(table.table_name)) return table.table_name;
  for (std::int16_t i = 0; i < table.column_count; ++i) {
    if (!is_plain_identifier(table.column_names[i])) return table.column_names[i];
  }
  return std::nullopt;
}

std::unique_ptr<common::Source> open_dispatch(Files& files) {
  try {
    return files.open_input(kDispatchInFile);
  } catch (const common::Stop& stop) {
    if (stop.code() == common::kErrorFileNotFound) return nullptr;
    throw;
  }
}

bool TableNames::next(std::string& name) {
  if (!read_ahead_) return read_word(tables_, kTablesFile, name);
  if (next_ < ahead_.size()) {
    name = *ahead_[next_++];
    return true;
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  name.clear();
  return false;
}

const std::unordered_set<std::string>& TableNames::read_ahead(std::string_view current) {
  if (!read_ahead_) {
    read_ahead_ = true;
    distinct_.emplace(current);
    try {
      std::string name;
      while (read_word(tables_, kTablesFile, name))
        ahead_.push_back(&*distinct_.insert(name).first);
    } catch (const common::Stop&) {
      failure_ = std::current_exception();
    }
  }
  return distinct_;
}

std::unique_ptr<ResultExport> make_indexed_export(const ExportContext& context) {
  return std::make_unique<IndexedExport>(context, ExportBlocks{});
}

ExportMaker indexed_export_with(ExportBlocks blocks) {
  return [blocks](const ExportContext& context) {
    return std::make_unique<IndexedExport>(context, blocks);
  };
}
}  // namespace tabexport
