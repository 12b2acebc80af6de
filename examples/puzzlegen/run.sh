#!/usr/bin/env bash
# puzzlegen cuts a 12 x 6 picture into 3 x 3 pieces of 4 x 2 characters; the answers to its two
# prompts are piped in. The shuffle and the edge values change from run to run.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/puzzlegen/picture.txt
show picture.txt
if printf 'picture.txt\n3\n' | "$(program puzzlegen)" > screen.txt; then
  status=0
else
  status=$?
fi
printf 'puzzlegen: exit status %d\n' "$status"
# The screen output: plain lines, standard output being a file.
printf -- '--- screen ---\n'
tr -d '\r' < screen.txt
show puzzle.in
