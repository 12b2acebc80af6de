#!/usr/bin/env bash
# Runs every program on its example inputs and compares what it wrote with the expected bytes in
# examples/NAME/expected/. The programs are taken from BIN_DIR, a build folder or an installed bin
# folder. puzzlegen shuffles at random, so for it the header, the pieces as a sorted list and the
# edge values are checked instead of the bytes. Prints one line per program; fails on a mismatch.
#
#   BIN_DIR=build/default bash examples/check.sh
# The check_NAME functions are called by name, through check.
# shellcheck disable=SC2317
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
failures=0

# Compares each named file of the scratch folder with examples/$program/expected/.
same_as_expected() {
  local name
  for name in "$@"; do
    if ! cmp -s "$examples_dir/$program/expected/$name" "$name"; then
      echo "$program: $name differs from examples/$program/expected/$name" >&2
      return 1
    fi
  done
}

# Runs the named check in a subshell (it enters its own scratch folder) and reports it.
check() {
  program=$1
  if ( "check_$program" ); then
    echo "$program: ok"
  else
    echo "$program: FAILED" >&2
    failures=$((failures + 1))
  fi
}

check_arraycalc() {
  enter_scratch "$examples_dir"/arraycalc/arraymap.in
  "$(program arraycalc)" && same_as_expected arraymap.out
}

check_tabexport() {
  enter_scratch "$examples_dir"/tabexport/*.IN
  "$(program tabexport)" && same_as_expected DISPATCH.OUT EXPORT.OUT
}

check_semigroup() {
  enter_scratch "$examples_dir"/semigroup/semigrp.in
  "$(program semigroup)" > stdout && same_as_expected semigrp.out && [ ! -s stdout ]
}

check_cmpverdict() {
  enter_scratch "$examples_dir"/cmpverdict/*.txt
  local status
  "$(program cmpverdict)" < same.txt > stdout || return 1
  if "$(program cmpverdict)" < different.txt >> stdout; then status=0; else status=$?; fi
  [ "$status" -eq 1 ] && [ ! -s stdout ]
}

# The header and the pieces (the lines of each joined by a tab, sorted) are in
# expected/pieces.txt; of the edge values, the 12 on the outline are 0, the other 24 lie in -5
# to 5 without 0, and every inner edge has opposite values on its two sides, so all sum to 0.
check_puzzlegen() {
  enter_scratch "$examples_dir"/puzzlegen/picture.txt
  printf 'picture.txt\n3\n' | "$(program puzzlegen)" > screen.txt || return 1
  grep -qv $'\r$' puzzle.in && { echo "puzzlegen: a line of puzzle.in lacks its CR" >&2; return 1; }
  tr -d '\r' < puzzle.in | awk -v edges=edges.txt '
    NR == 1 { print; n = $1 * $1; height = $2; next }
    {
      line = (NR - 2) % (height + 2)
      if (line < height) block = (line == 0 ? "" : block "\t") $0
      else if (line == height) { print block; print > edges }
      else if ($0 != "") bad = 1
    }
    END { if (bad || (NR - 1) != n * (height + 2)) exit 1 }' > listed.txt || return 1
  { head -n 1 listed.txt; tail -n +2 listed.txt | LC_ALL=C sort; } > pieces.txt
  same_as_expected pieces.txt || return 1
  awk '{ for (i = 1; i <= 4; i++) { sum += $i; if ($i == 0) zero++
                                     else if ($i < -5 || $i > 5) bad = 1 } }
       END { exit !(NR == 9 && zero == 12 && sum == 0 && !bad) }' edges.txt || {
    echo "puzzlegen: edge values do not fit a 3 x 3 puzzle" >&2
    return 1
  }
}

for name in "${programs[@]}"; do check "$name"; done
exit "$((failures > 0))"
