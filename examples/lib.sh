#!/usr/bin/env bash
# shellcheck shell=bash
# Shared by the example scripts: the programs and their paths, a scratch folder to run in, a way to show a file.
set -eu
: "${BIN_DIR:?BIN_DIR must name the build folder or the folder the programs are installed in}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
# shellcheck disable=SC2034  # used by the scripts that source this file
examples_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck disable=SC2034
mapfile -t programs < <(awk 'NF { print $1 }' "$examples_dir/../programs")  # the first word a line
[ "${#programs[@]}" -gt 0 ] || { echo "no programs in $examples_dir/../programs" >&2; exit 2; }

# The path of program $1: BIN_DIR/NAME/NAME in a build folder, BIN_DIR/NAME in an installed one.
program() {
  if [ -f "$BIN_DIR/$1/$1" ]; then echo "$BIN_DIR/$1/$1"; else echo "$BIN_DIR/$1"; fi
}

# Makes a fresh scratch folder, copies the named example files into it and enters it.
enter_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for f in "$@"; do cp "$f" "$scratch/"; done
  cd "$scratch"
}

# Prints what mandoc -Tlint -Wstyle says of the pages in man1/ and man7/ of the man folder $1,
# after makewhatis there so that their references to each other resolve; nothing when clean.
lint_pages() {
  makewhatis "$1" || return 1
  (cd "$1" && MANPATH=$PWD mandoc -Tlint -Wstyle man1/* man7/* 2>&1) || true
}

# Prints a file under a heading, with its CR LF line ends shown as plain line ends.
show() {
  printf -- '--- %s ---\n' "$1"
  tr -d '\r' < "$1"
}

# True when the puzzle file $1, written from the example picture with the size 3, holds the
# header and the pieces of examples/puzzlegen/expected/pieces.txt (the lines of each piece joined
# by a tab, sorted), every line with its CR, and edge values that fit: of the 36, the 12 on the
# outline are 0, the other 24 lie in -5 to 5 without 0, and every inner edge has opposite values
# on its two sides, so all sum to 0. It works in the current folder.
puzzle_fits() {
  grep -qv $'\r$' "$1" && { echo "puzzlegen: a line of $1 lacks its CR" >&2; return 1; }
  tr -d '\r' < "$1" | awk -v edges=edges.txt '
    NR == 1 { print; n = $1 * $1; height = $2; next }
    {
      line = (NR - 2) % (height + 2)
      if (line < height) block = (line == 0 ? "" : block "\t") $0
      else if (line == height) { print block; print > edges }
      else if ($0 != "") bad = 1
    }
    END { if (bad || (NR - 1) != n * (height + 2)) exit 1 }' > listed.txt || return 1
  { head -n 1 listed.txt; tail -n +2 listed.txt | LC_ALL=C sort; } > pieces.txt
  if ! cmp -s "$examples_dir/puzzlegen/expected/pieces.txt" pieces.txt; then
    echo "puzzlegen: the pieces of $1 differ from examples/puzzlegen/expected/pieces.txt" >&2
    return 1
  fi
  awk '{ for (i = 1; i <= 4; i++) { sum += $i; if ($i == 0) zero++
                                     else if ($i < -5 || $i > 5) bad = 1 } }
       END { exit !(NR == 9 && zero == 12 && sum == 0 && !bad) }' edges.txt || {
    echo "puzzlegen: edge values do not fit a 3 x 3 puzzle" >&2
    return 1
  }
}
