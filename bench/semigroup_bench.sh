#!/usr/bin/env bash
# Times semigroup on its worst case: many sets of 26 elements whose operation is associative
# and commutative, so that closure, associativity (26^3 triples) and commutativity all run in
# full. Not a test; prints the time per set.
#
#   BIN_DIR=/path/to/build bash bench/semigroup_bench.sh [SETS]
#
# SETS defaults to 100000. Each set lists the letters in a fresh random order (fixed seed) with
# x#y = the letter (x + y) mod 26.
set -eu
: "${BIN_DIR:?BIN_DIR must name the build folder}"
program=$(realpath "$BIN_DIR/semigroup/semigroup")  # before the cd below
sets=${1:-100000}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

awk -v sets="$sets" 'BEGIN {
  srand(1)
  letters = "abcdefghijklmnopqrstuvwxyz"
  for (p = 0; p < 26; ++p) order[p] = p
  for (s = 0; s < sets; ++s) {
    for (p = 25; p > 0; --p) {
      q = int(rand() * (p + 1)); t = order[p]; order[p] = order[q]; order[q] = t
    }
    line = ""
    for (p = 0; p < 26; ++p) line = line substr(letters, order[p] + 1, 1)
    printf "26\r\n%s\r\n", line
    for (r = 0; r < 26; ++r) {
      row = ""
      for (c = 0; c < 26; ++c) row = row substr(letters, (order[r] + order[c]) % 26 + 1, 1)
      printf "%s\r\n", row
    }
  }
}' > semigrp.in

start=$(date +%s%N)
"$program"
end=$(date +%s%N)

verdicts=$(grep -c "^COMMUTATIVE SEMIGROUP" semigrp.out || true)
if [ "$verdicts" -ne "$sets" ]; then
  echo "semigroup_bench: expected $sets commutative semigroups, found $verdicts" >&2
  exit 1
fi
elapsed_ns=$((end - start))
awk -v ns="$elapsed_ns" -v sets="$sets" -v in_bytes="$(wc -c < semigrp.in)" 'BEGIN {
  printf "%d sets of 26 elements (%.1f MB in): %.3f s, %.2f us per set\n",
         sets, in_bytes / 1e6, ns / 1e9, ns / 1e3 / sets
}'
