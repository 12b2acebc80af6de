#!/usr/bin/env bash
# Runs puzzlegen built with a clock that stands still (fixed_clock.cpp) on the example picture,
# with the dialogue's answers piped in, and compares the puzzle file and the screen it wrote with
# the bytes in dos/tests/expected/, which the DOS program must give too (check_dosbox.sh);
# then once more, with 6 x 6 pieces, onto a full disk.
#
#   bash dos/tests/check_fixed_clock.sh build/default/dos/tests/puzzlegen_fixed_clock
set -eu
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/../../examples/puzzlegen/picture.txt" "$scratch/"
cd "$scratch"
status=0
# same FILE EXPECTED: complains when FILE does not hold the bytes of dos/tests/expected/EXPECTED.
same() {
  if ! cmp "$here/expected/$2" "$1"; then
    echo "puzzlegen with a fixed clock: $1 differs from dos/tests/expected/$2" >&2
    status=1
  fi
}
printf 'picture.txt\r\n3\r\n' | "$program" > screen.txt
same puzzle.in fixed_clock_puzzle.in
same screen.txt fixed_clock_screen.txt
# 6 x 6 pieces onto a full disk (a file-size limit of 0; the screen goes through a pipe, which
# the limit does not cut): the whole screen, then the stop.
rm puzzle.in
printf 'picture.txt\r\n6\r\n' | prlimit --fsize=0 "$program" | cat > full.txt
got=${PIPESTATUS[1]}
same full.txt fixed_clock_6_full.out
if [ "$got" -ne 101 ] || [ -s puzzle.in ]; then
  echo "puzzlegen with a fixed clock on a full disk: exit status $got, not 101, or puzzle.in kept bytes" >&2
  status=1
fi
[ "$status" -ne 0 ] || echo "puzzlegen with a fixed clock: ok"
exit "$status"
