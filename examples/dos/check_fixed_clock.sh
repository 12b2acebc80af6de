#!/usr/bin/env bash
# Runs puzzlegen built with a clock that stands still (fixed_clock.cpp) on the example picture,
# with the dialogue's answers piped in, and compares the puzzle file and the screen it wrote with
# the bytes in examples/dos/expected/, which the DOS program must give too (check_dosbox.sh).
#
#   bash examples/dos/check_fixed_clock.sh build/default/examples/dos/puzzlegen_fixed_clock
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/../puzzlegen/picture.txt" "$scratch/"
cd "$scratch"
printf 'picture.txt\r\n3\r\n' | "$program" > screen.txt
status=0
for name in puzzle.in screen.txt; do
  if ! cmp "$here/expected/fixed_clock_$name" "$name"; then
    echo "puzzlegen with a fixed clock: $name differs from examples/dos/expected/fixed_clock_$name" >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "puzzlegen with a fixed clock: ok"
exit "$status"
