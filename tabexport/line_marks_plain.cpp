// The line marks of dump_reader.h where the vector variants are not built (VECTOR_VARIANTS off):
// each is the plain loop, and no processor is taken to have AVX2.
#include <cstdint>

#include "tabexport/dump_reader.h"

namespace tabexport::line_marks {

void mark_sse2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  mark_plain(at, words, lf, cr);
}

bool has_avx2() {
  return false;
}

void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  mark_plain(at, words, lf, cr);
}

}  // namespace tabexport::line_marks
