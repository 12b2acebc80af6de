#!/usr/bin/env bash
# Times the start-up of every program against /bin/true with hyperfine: each program with
# --version (start-up, one line out, exit) and on its example inputs (start-up plus the work on a
# few small files, in a scratch folder; puzzlegen's answers and cmpverdict's report on standard
# input), each RUNS times after 20 warm-up runs, and prints the mean times with their spread and
# the ratio of each mean to that of /bin/true. Not a test; batch scripts call the programs once
# per file, so a program should start about as fast as /bin/true (a start-up ratio near 1).
#
#   BIN_DIR=build/default bash bench/startup_bench.sh [RUNS]
#
# BIN_DIR is a build folder or the folder the programs are installed in; RUNS defaults to 300.
runs=${1:-300}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
enter_scratch "$examples_dir"/arraycalc/arraymap.in "$examples_dir"/tabexport/*.IN \
  "$examples_dir"/semigroup/semigrp.in "$examples_dir"/puzzlegen/picture.txt \
  "$examples_dir"/cmpverdict/same.txt
printf 'picture.txt\n3\n' > answers.txt

# Runs hyperfine over the named commands (pairs of NAME COMMAND after the hyperfine options in
# $1) and prints a line for each: its mean and standard deviation in milliseconds and the ratio
# of its mean to that of the first command.
measure() {
  local options=$1 args=()
  shift
  while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
  # hyperfine's warnings (outliers, runs under 5 ms) are shown only when it fails.
  # shellcheck disable=SC2086  # the options are words
  hyperfine $options --warmup 20 --runs "$runs" --style none --export-csv times.csv \
    "${args[@]}" 2> warnings.txt || { cat warnings.txt >&2; exit 1; }
  awk -F, 'NR == 2 { base = $2 }
    NR > 1 { printf "%-25s %8.3f ms +- %6.3f  ratio %5.2f\n", $1, $2 * 1000, $3 * 1000, $2 / base }' \
    times.csv
}

echo "$runs runs each; ratios to /bin/true"
commands=(/bin/true /bin/true)
for name in "${programs[@]}"; do
  commands+=("$name --version" "$(printf %q "$(program "$name")") --version")
done
for name in arraycalc tabexport semigroup; do
  commands+=("$name on the example" "$(printf %q "$(program "$name")")")
done
measure -N "${commands[@]}"
# Standard input from a file needs the shell, whose start-up hyperfine takes off again.
measure "" "/bin/true < /dev/null" "/bin/true < /dev/null" \
  "puzzlegen on the example" "$(printf %q "$(program puzzlegen)") < answers.txt" \
  "cmpverdict on the example" "$(printf %q "$(program cmpverdict)") < same.txt"
