#!/usr/bin/env bash
# Times semigroup against the moving of its own input and output: `cat` of its semigrp.in plus
# `cp` of the semigrp.out it writes, side by side with hyperfine, and prints for each kind of
# input the ratio of the two mean times (at most 2 is the aim) and the time per set. Not a test.
#
#   BIN_DIR=build/default bash bench/semigroup_bench.sh [KIND...]
#   bash bench/semigroup_bench.sh --input KIND [SETS] > semigrp.in
#
# The kinds (all of them, in this order, when none is named), each 100,000 sets of 26 elements
# but the last, every set with the letters given to its elements and its element line in fresh
# random orders (fixed seed):
#   cyclic       x#y = (x + y) mod 26: one element generates the set
#   chain        x#y = the larger of x and y under an order drawn for each set: every element
#                generates only itself
#   left-zero    x#y = x
#   rectangular  the elements a 2 x 13 grid, (i,j)#(k,l) = (i,l)
#   near-chain   a chain but for one entry in its last three rows, set to another element: closed
#                and not associative, with its first counterexample in one of those rows
#   4            1,048,576 sets of the elements abcd, one for every symmetric table on them (4^10),
#                most of them not associative
# Every run of the program is checked for its number of blocks and of its kind's verdict.
# --input writes the input of a kind (SETS sets of 26, default 100,000) to standard output and
# runs nothing. BIN_DIR is a build folder or the folder the programs are installed in;
# build/default of this source tree when it is not set.
set -eu

all_kinds=(cyclic chain left-zero rectangular near-chain 4)

# The input of kind $1 with $2 sets of 26 (the sets of 4 are always all of them).
make_input() {
  if [ "$1" = 4 ]; then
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
    }'
    return
  fi
  # The elements are 0 to 25; element x is the letter letter[x], and position p of the element
  # line holds the element at[p].
  awk -v kind="$1" -v sets="$2" 'BEGIN {
    srand(1)
    split("a b c d e f g h i j k l m n o p q r s t u v w x y z", alphabet, " ")
    for (x = 0; x < 26; ++x) { letter[x] = alphabet[x + 1]; at[x] = x; rank[x] = x }
    for (s = 0; s < sets; ++s) {
      shuffle(letter); shuffle(at); shuffle(rank)
      line = ""
      for (p = 0; p < 26; ++p) line = line letter[at[p]]
      printf "26\r\n%s\r\n", line
      if (kind == "near-chain") {
        # x#y, for x in one of the last three rows and y next above it in the order, becomes the
        # element next below x: then (x#x)#y = x#y is not x#(x#y) = x, and every triple that
        # fails starts with x.
        for (x = 0; x < 26; ++x) by_rank[rank[x]] = x
        do changed_row = 23 + int(rand() * 3); while (rank[at[changed_row]] == 0 ||
                                                      rank[at[changed_row]] == 25)
        x = at[changed_row]; y = by_rank[rank[x] + 1]; changed = by_rank[rank[x] - 1]
        for (c = 0; c < 26; ++c) if (at[c] == y) changed_column = c
      }
      for (r = 0; r < 26; ++r) {
        x = at[r]; row = ""
        for (c = 0; c < 26; ++c) {
          y = at[c]
          if (kind == "cyclic") v = (x + y) % 26
          else if (kind == "chain") v = larger(x, y)
          else if (kind == "left-zero") v = x
          else if (kind == "rectangular") v = x - x % 13 + y % 13
          else if (r == changed_row && c == changed_column) v = changed
          else v = larger(x, y)
          row = row letter[v]
        }
        printf "%s\r\n", row
      }
    }
  }
  function shuffle(a,    p, q, t) {
    for (p = 25; p > 0; --p) { q = int(rand() * (p + 1)); t = a[p]; a[p] = a[q]; a[q] = t }
  }
  # The larger of x and y in the order of this set.
  function larger(x, y) { return rank[x] > rank[y] ? x : y }'
}

# The start of the verdict line that every set of kind $1 gets, and their number for the sets of 4.
verdict_of() {
  case "$1" in
    cyclic | chain | 4) echo "COMMUTATIVE SEMIGROUP" ;;
    left-zero | rectangular) echo "SEMIGROUP BUT NOT COMMUTATIVE" ;;
    near-chain) echo "NOT A SEMIGROUP: (" ;;
  esac
}

check_kind() {
  case " ${all_kinds[*]} " in
    *" $1 "*) ;;
    *)
      echo "semigroup_bench: no kind $1; the kinds are ${all_kinds[*]}" >&2
      exit 64
      ;;
  esac
}

if [ "${1:-}" = --input ]; then
  check_kind "${2:?semigroup_bench: --input KIND [SETS]}"
  make_input "$2" "${3:-100000}"
  exit 0
fi

BIN_DIR=${BIN_DIR:-$(dirname "$0")/../build/default}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
semigroup=$(program semigroup)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=("${all_kinds[@]}")
for kind in "${kinds[@]}"; do check_kind "$kind"; done
# No files to copy: the inputs are made here.
# shellcheck disable=SC2119
enter_scratch

for kind in "${kinds[@]}"; do
  if [ "$kind" = 4 ]; then
    sets=1048576 size=4 expected=1140  # the commutative semigroups on four labelled elements
  else
    sets=100000 size=26 expected=$sets
  fi
  make_input "$kind" "$sets" > semigrp.in

  # One run for the output that the copy then moves, and to see that the verdicts are right.
  "$semigroup"
  mv semigrp.out expected.out
  blocks=$(grep -c "^------------------------------" expected.out || true)
  verdicts=$(grep -c "^$(verdict_of "$kind")" expected.out || true)
  if [ "$blocks" -ne "$sets" ] || [ "$verdicts" -ne "$expected" ]; then
    echo "semigroup_bench: $kind: expected $sets blocks and $expected verdicts" \
      "'$(verdict_of "$kind")', found $blocks and $verdicts" >&2
    exit 1
  fi

  # Each run writes a new file, as the first run of a day does: no old one to cut away first.
  hyperfine --style basic --warmup 2 --runs 15 --prepare 'rm -f semigrp.out' \
    --prepare 'rm -f copy.out' --export-csv times.csv \
    --command-name semigroup "$semigroup" \
    --command-name 'cat + cp' 'cat semigrp.in > /dev/null; cp expected.out copy.out'
  cmp -s semigrp.out expected.out || { echo "semigroup_bench: $kind: the runs differ" >&2; exit 1; }

  awk -F, -v kind="$kind" -v sets="$sets" -v size="$size" -v in_bytes="$(wc -c < semigrp.in)" \
    -v out_bytes="$(wc -c < expected.out)" '
    NR == 2 { program = $2; deviation = $3 }
    NR == 3 { moving = $2; moving_deviation = $3 }
    END {
      printf "%-12s %d sets of %d (%.1f MB in, %.1f MB out): %.3f s +- %.3f, %.3f us per set;" \
             " cat + cp %.3f s +- %.3f; ratio %.2f\n", kind, sets, size, in_bytes / 1e6,
             out_bytes / 1e6, program, deviation, program * 1e6 / sets, moving,
             moving_deviation, program / moving
    }' times.csv
  rm -f semigrp.in semigrp.out expected.out copy.out
done
