#!/usr/bin/env bash
# Times the start-up of every program against /bin/true: each program runs RUNS times with
# --version (start-up, one line out, exit) and RUNS times on its example inputs (start-up plus the
# work on a few small files, in a scratch folder; puzzlegen's answers from a file), /bin/true runs
# RUNS times, and the ratios of the times are printed. Not a test; batch scripts call the programs
# once per file, so a program should start as fast as /bin/true (a start-up ratio of 1.0 or below).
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

# Nanoseconds taken by RUNS runs of program $1 with standard input from $2 and arguments $3...,
# its output discarded.
time_runs() {
  local command=$1 input=$2 start end i
  shift 2
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$command" "$@" < "$input" > /dev/null 2>&1 || true; done
  end=$(date +%s%N)
  echo $((end - start))
}

seconds() { echo "$1 / 1000000000" | bc -l; }
true_ns=$(time_runs /bin/true /dev/null)
printf '/bin/true x %d: %.3f s\n' "$runs" "$(seconds "$true_ns")"
printf '%-10s %-22s %s\n' program "start-up (--version)" "run on the example"
for name in "${programs[@]}"; do
  input=/dev/null
  [ "$name" = puzzlegen ] && input=answers.txt
  [ "$name" = cmpverdict ] && input=same.txt
  startup_ns=$(time_runs "$(program "$name")" /dev/null --version)
  run_ns=$(time_runs "$(program "$name")" "$input")
  printf '%-10s %.3f s, ratio %.2f     %.3f s, ratio %.2f\n' "$name" \
    "$(seconds "$startup_ns")" "$(echo "$startup_ns / $true_ns" | bc -l)" \
    "$(seconds "$run_ns")" "$(echo "$run_ns / $true_ns" | bc -l)"
done
