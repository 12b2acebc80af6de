#!/usr/bin/env bash
# Old outputs replaced on a FAT disk, where DOSBox's driver takes a write of no bytes for nothing:
# each program that writes files runs on a floppy image holding its example inputs and old
# outputs longer than the new ones, which must then hold exactly the bytes of the example's
# expected outputs, the image's FAT without lost clusters (fsck.fat); a run that cannot start, as
# an output is a folder, leaves the other old output as it was. The cases are run by
# check_dosbox.sh's machinery.
#
#   BIN_DIR=build/dos bash dos/tests/check_replaced.sh
# The cases' preparations are called by name.
# shellcheck disable=SC2317
# shellcheck source=check_dosbox.sh
source "$(dirname "$0")/check_dosbox.sh"

# The old output: 3,000 bytes of text, each line unlike any of the new outputs.
awk 'BEGIN { for (i = 0; i < 100; i++) printf "%-27s\r\n", "an old line " i }' > "$work/old"

# floppy_with_old NAMES [EXAMPLE...]: a floppy image with room to spare, holding the example
# files (as floppy_with takes them) and the old output under each of the NAMES.
floppy_with_old() {
  local names=$1 name
  shift
  floppy_with 100000 "$@"
  for name in $names; do mcopy -i "$dir/FLOPPY.IMG" "$work/old" "::$name"; done
}

# replaced NAME PROGRAM STDIN STATUS STDOUT STDERR [FILE=...]: check's case on the floppy that
# prepare_NAME made, and then its FAT checked.
replaced() {
  check "$@"
  if fsck.fat -n "$dir/FLOPPY.IMG" > "$work/fsck.txt" 2>&1; then
    echo "$1, the floppy's FAT: ok"
  else
    echo "$1, the floppy's FAT: FAILED:" >&2
    cat "$work/fsck.txt" >&2
    failures=$((failures + 1))
  fi
}

prepare_arraycalc_replaced() { floppy_with_old ARRAYMAP.OUT arraycalc/arraymap.in; }
replaced arraycalc_replaced arraycalc "" 0 "" "" arraymap.out=@arraycalc/expected/arraymap.out
prepare_tabexport_replaced() {
  floppy_with_old "DISPATCH.OUT EXPORT.OUT" tabexport/TABLES.IN tabexport/DESCRIBE.IN \
    tabexport/DISPATCH.IN
}
replaced tabexport_replaced tabexport "" 0 "" "" DISPATCH.OUT=@tabexport/expected/DISPATCH.OUT \
  EXPORT.OUT=@tabexport/expected/EXPORT.OUT
prepare_semigroup_replaced() { floppy_with_old SEMIGRP.OUT semigroup/semigrp.in; }
replaced semigroup_replaced semigroup "" 0 "" "" semigrp.out=@semigroup/expected/semigrp.out
# With the clock fixed, the puzzle file and the screen of the example are known to the byte.
prepare_puzzlegen_replaced() { floppy_with_old PUZZLE.IN puzzlegen/picture.txt; }
replaced puzzlegen_replaced PUZFIXED.EXE $'picture.txt\r\n3\r\n' 0 \
  @../dos/tests/expected/fixed_clock_screen.txt "" \
  puzzle.in=@../dos/tests/expected/fixed_clock_puzzle.in

# EXPORT.OUT is a folder: tabexport stops before it empties DISPATCH.OUT.
prepare_tabexport_kept() {
  floppy_with_old DISPATCH.OUT tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN
  mmd -i "$dir/FLOPPY.IMG" ::EXPORT.OUT
}
replaced tabexport_kept tabexport "" 1 "" $'tabexport: EXPORT.OUT: access denied (error 5)\n' \
  "DISPATCH.OUT=@$work/old"

exit "$((failures > 0))"
