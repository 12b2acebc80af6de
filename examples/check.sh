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

check_puzzlegen() {
  enter_scratch "$examples_dir"/puzzlegen/picture.txt
  printf 'picture.txt\n3\n' | "$(program puzzlegen)" > screen.txt || return 1
  puzzle_fits puzzle.in
}

for name in "${programs[@]}"; do check "$name"; done
exit "$((failures > 0))"
