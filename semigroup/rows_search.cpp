#include <bit>

#include "semigroup/rows_vector.h"

namespace semigroup::vector_rows {

namespace {

// Up to this many elements, associativity goes over every pair at once; above it, over the pairs
// of a few generators first, when there are few.
constexpr int kFewElements = 8;

// Candidates tried as a single generator before the general search: enough for the sets that
// have one among their first elements, few enough to cost little on those that have none.
constexpr int kPowerTries = 4;

// The general search for generators is given up once it falls behind this many elements reached
// by each generator: each generator found saves a column of pair checks, n checks, only while the
// search for it costs less, and a set that needs many (a chain, a band) is checked in full at once.
constexpr int kElementsPerGenerator = 6;

// True when every element is a power (..((g#g)#g)..)#g of the element at position g: its walk
// along column g stops at the first power met before, as every later one repeats.
bool powers_reach(const Positions& pos, int g, std::uint32_t elements) {
  std::uint32_t reached = std::uint32_t{1} << g;
  for (int p = pos[g][g]; (reached >> p & 1) == 0; p = pos[p][g])
    reached |= std::uint32_t{1} << p;
  return reached == elements;
}

// Positions of elements of which every element is a product (..((g1#g2)#g3)..)#gk: a single one
// whose powers reach every element when one of the first few elements is such, otherwise in
// increasing order, each new one the first element not yet reached. Gives their number, or 0
// when those found reach fewer than kElementsPerGenerator elements each.
int right_generators(const Positions& pos, int n, std::uint32_t elements, int* generators) {
  int tries = 0;
  for (std::uint32_t g = elements; g != 0 && tries < kPowerTries; g &= g - 1, ++tries) {
    if (powers_reach(pos, lowest(g), elements)) {
      generators[0] = lowest(g);
      return 1;
    }
  }
  std::uint32_t reached = 0;
  int count = 0;
  int queue[MAX_ELEMENTS + 1];  // room for the one written past the queue
  for (int g = 0; g < n && reached != elements; ++g) {
    if ((elements >> g & 1) == 0 || (reached >> g & 1) != 0) continue;
    generators[count++] = g;
    int queued = 0;
    auto reach = [&](int p) {
      const std::uint32_t bit = std::uint32_t{1} << p;
      queue[queued] = p;
      queued += (reached & bit) == 0;
      reached |= bit;
    };
    for (std::uint32_t before = reached; before != 0; before &= before - 1)
      reach(pos[lowest(before)][g]);
    reach(g);
    for (int q = 0; q < queued; ++q) {
      for (int k = 0; k < count; ++k)
        reach(pos[queue[q]][generators[k]]);
    }
    if (reached != elements && std::popcount(reached) < kElementsPerGenerator * count) return 0;
  }
  return count;
}

}  // namespace

// Each row's pairs gathered without a branch, and only a row with a difference gone over again.
int first_asymmetric_pair(const Positions& pos, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned differ = 0;
    for (int j = i + 1; j < n; ++j)
      differ |= static_cast<unsigned>(pos[i][j] ^ pos[j][i]);
    if (differ == 0) continue;
    for (int j = i + 1;; ++j) {
      if (pos[i][j] != pos[j][i]) return 32 * i + j;
    }
  }
  return -1;
}

// Associativity: the elements a with (x#a)#y = x#(a#y) for all x and y are closed under the
// operation, so when every generator is one of them, every element is, and otherwise the full
// search finds the first failure. Commutativity of a semigroup follows in the same way from that
// of its generators. A failing pair below the diagonal has its mirror image above, which comes
// first.
void judge_by_rows(const PositionTable& table, const RowKernels& kernels, Witness& witness) {
  alignas(kRowBytes) Positions pos;
  if (!kernels.closure(table, pos, witness)) return;
  const int n = table.element_count;
  int generators[MAX_ELEMENTS];
  int count = 0;
  if (n > kFewElements) {
    const std::uint32_t elements = table.first_positions;
    count = right_generators(pos, n, elements, generators);
    std::uint32_t columns = 0;
    for (int k = 0; k < count; ++k)
      columns |= std::uint32_t{1} << generators[k];
    if (count > 0 && !kernels.pairs_hold(pos, elements, columns)) count = 0;
  }
  if (count == 0) {
    const int pair = kernels.first_failing_pair(pos, n);
    if (pair >= 0) {
      set_witness(witness, Verdict::kNotAssociative, pair / 1024, pair / 32 % 32);
      witness.third_pos = static_cast<std::int16_t>(pair % 32 + 1);
      return;
    }
  }
  bool commutes = count > 0;
  for (int a = 0; a < count && commutes; ++a) {
    for (int b = a + 1; b < count && commutes; ++b)
      commutes = pos[generators[a]][generators[b]] == pos[generators[b]][generators[a]];
  }
  if (commutes) return;
  const int pair = kernels.first_asymmetric_pair(pos, n);
  if (pair >= 0) set_witness(witness, Verdict::kNotCommutative, pair / 32, pair % 32);
}

}  // namespace semigroup::vector_rows
