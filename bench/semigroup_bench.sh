#!/usr/bin/env bash
# Times semigroup against the moving of its own input and output: `cat` of its semigrp.in plus
# `cp` of the semigrp.out it writes, side by side with hyperfine, and prints the ratio of the two
# mean times (at most 2 is the aim) and the time per set. Not a test.
#
#   BIN_DIR=build/default bash bench/semigroup_bench.sh [26 | 4]
#
# 26 (the default): 100,000 sets of 26 elements whose operation is associative and commutative,
# so that closure, associativity and commutativity all run in full; each lists the letters in a
# fresh random order (fixed seed) with x#y = the letter (x + y) mod 26. 4: 1,048,576 sets of the
# elements abcd, one for every symmetric table on them (4^10), most of them not associative.
# BIN_DIR is a build folder or the folder the programs are installed in; build/default of this
# source tree when it is not set.
set -eu
BIN_DIR=${BIN_DIR:-$(dirname "$0")/../build/default}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
semigroup=$(program semigroup)
size=${1:-26}
# No files to copy: the inputs are made here.
# shellcheck disable=SC2119
enter_scratch

case "$size" in
  26)
    sets=100000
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
    commutative=$sets
    ;;
  4)
    sets=1048576
    # The ten entries on and above the diagonal are the base-4 digits of a number from 0 to
    # 4^10 - 1, five from each of two counters.
    awk 'BEGIN {
      split("a b c d", letter, " ")
      for (t = 0; t < 1024; ++t) {
        v = t
        for (k = 0; k < 5; ++k) { digit[t, k] = letter[v % 4 + 1]; v = int(v / 4) }
      }
      for (t = 0; t < 1024; ++t) {
        e0 = digit[t, 0]; e1 = digit[t, 1]; e2 = digit[t, 2]; e3 = digit[t, 3]; e4 = digit[t, 4]
        for (u = 0; u < 1024; ++u) {
          e5 = digit[u, 0]; e6 = digit[u, 1]; e7 = digit[u, 2]; e8 = digit[u, 3]; e9 = digit[u, 4]
          printf "4\r\nabcd\r\n%s%s%s%s\r\n%s%s%s%s\r\n%s%s%s%s\r\n%s%s%s%s\r\n", \
                 e0, e1, e2, e3, e1, e4, e5, e6, e2, e5, e7, e8, e3, e6, e8, e9
        }
      }
    }' > semigrp.in
    # The commutative semigroups on four labelled elements.
    commutative=1140
    ;;
  *)
    echo "semigroup_bench: the size is 26 or 4, not $size" >&2
    exit 64
    ;;
esac

# One run for the output that the copy then moves, and to see that the verdicts are right.
"$semigroup"
mv semigrp.out expected.out
blocks=$(grep -c "^------------------------------" expected.out || true)
verdicts=$(grep -c "^COMMUTATIVE SEMIGROUP" expected.out || true)
if [ "$blocks" -ne "$sets" ] || [ "$verdicts" -ne "$commutative" ]; then
  echo "semigroup_bench: expected $sets blocks and $commutative commutative semigroups," \
    "found $blocks and $verdicts" >&2
  exit 1
fi

# Each run writes a new file, as the first run of a day does: no old one to cut away first.
hyperfine --style basic --warmup 2 --runs 15 --prepare 'rm -f semigrp.out' --prepare 'rm -f copy.out' \
  --export-csv times.csv \
  --command-name semigroup "$semigroup" \
  --command-name 'cat + cp' 'cat semigrp.in > /dev/null; cp expected.out copy.out'
cmp -s semigrp.out expected.out || { echo "semigroup_bench: the runs differ" >&2; exit 1; }

awk -F, -v sets="$sets" -v size="$size" -v in_bytes="$(wc -c < semigrp.in)" \
  -v out_bytes="$(wc -c < expected.out)" '
  NR == 2 { program = $2 }
  NR == 3 { moving = $2 }
  END {
    printf "%d sets of %d elements (%.1f MB in, %.1f MB out): %.3f s, %.3f us per set; " \
           "cat + cp %.3f s; ratio %.2f\n", sets, size, in_bytes / 1e6, out_bytes / 1e6, program,
           program * 1e6 / sets, moving, program / moving
  }' times.csv
