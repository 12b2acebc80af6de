#!/usr/bin/env bash
# Runs the DOS programs of BIN_DIR (a DOS build folder) in DOSBox on the example inputs of
# examples/ and compares what each wrote, its exit status and its standard error (taken by
# ERRFILE.EXE) with the expected bytes: the first check of the toolchain and the run-time library.
#
#   BIN_DIR=build/dos bash dos/check_examples.sh
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the DOS build folder}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../examples
failures=0

# The 8.3 name of program $1: the second word of its line of the file `programs`.
dos_name() {
  awk -v name="$1" '$1 == name { print $2 }' "$here/../programs"
}

# Makes a fresh folder with the program, ERRFILE.EXE and the given files, and prints its path.
folder_for() {
  local program=$1 folder
  shift
  folder=$(mktemp -d)
  cp "$BIN_DIR/$(dos_name "$program").EXE" "$BIN_DIR/ERRFILE.EXE" "$@" "$folder/"
  echo "$folder"
}

# Runs the command line in the folder; fails unless its ERRORLEVEL is $2 and it wrote nothing on
# standard error.
run_expecting() {
  local folder=$1 want=$2 level
  shift 2
  level=$("$here/dosbox_run.sh" "$folder" ERRFILE.EXE ERR.TXT "$@")
  if [ "$level" != "$want" ]; then
    echo "$*: ERRORLEVEL $level, not $want" >&2
    [ ! -s "$folder/ERR.TXT" ] || cat "$folder/ERR.TXT" >&2
    return 1
  fi
  if [ -s "$folder/ERR.TXT" ]; then
    echo "$*: wrote on standard error:" >&2
    cat "$folder/ERR.TXT" >&2
    return 1
  fi
}

# Compares the files the program wrote (upper-case names on the host) with the expected ones.
same_as_expected() {
  local folder=$1 program=$2 file name
  for file in "$examples/$program/expected"/*; do
    name=$(basename "$file")
    if ! cmp -s "$file" "$folder/${name^^}"; then
      echo "$program: $name differs from examples/$program/expected/$name" >&2
      return 1
    fi
  done
}

check() {
  local program=$1 folder
  shift
  if folder=$(folder_for "$program" "${@:2}") && run_expecting "$folder" "$1" "$(dos_name "$program").EXE" \
     && same_as_expected "$folder" "$program"; then
    echo "$program: ok"
  else
    echo "$program: FAILED" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$folder"
}

check arraycalc 0 "$examples/arraycalc/arraymap.in"
check tabexport 0 "$examples"/tabexport/*.IN
check semigroup 0 "$examples/semigroup/semigrp.in"

# cmpverdict reads its report from standard input: 0 for the same files, 1 for different ones.
folder=$(folder_for cmpverdict)
cp "$examples/cmpverdict/same.txt" "$folder/SAME.TXT"
cp "$examples/cmpverdict/different.txt" "$folder/DIFF.TXT"
exe=$(dos_name cmpverdict).EXE
if run_expecting "$folder" 0 "$exe" "< SAME.TXT" && run_expecting "$folder" 1 "$exe" "< DIFF.TXT"; then
  echo "cmpverdict: ok"
else
  echo "cmpverdict: FAILED" >&2
  failures=$((failures + 1))
fi
rm -rf "$folder"

[ "$failures" -eq 0 ]
