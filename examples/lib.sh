#!/usr/bin/env bash
# shellcheck shell=bash
# Shared by the example scripts: the programs and their paths, a scratch folder to run in, a way to show a file.
set -eu
: "${BIN_DIR:?BIN_DIR must name the build folder or the folder the programs are installed in}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
# shellcheck disable=SC2034  # used by the scripts that source this file
examples_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The programs: the first word of each line of `programs`, which may name more after it.
programs=()
while read -r first _; do
  if [ -n "$first" ]; then programs+=("$first"); fi
done < "$examples_dir/../programs"
unset first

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

# Prints a file under a heading, with its CR LF line ends shown as plain line ends.
show() {
  printf -- '--- %s ---\n' "$1"
  tr -d '\r' < "$1"
}
