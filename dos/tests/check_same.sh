#!/usr/bin/env bash
# Runs the DOS programs (in DOSBox) and the Linux programs on the same inputs, the fuzz corpora
# and the examples, each whole and cut short, and compares what they give (same_lib.sh). An input
# past what a DOS program can hold in memory must end it with the out-of-memory stop instead: a
# word of 60000 bytes in tabexport's TABLES.IN. Prints the cases that differ and fails when one
# does.
#
#   BIN_DIR=build/default DOS_DIR=build/dos bash dos/tests/check_same.sh
# shellcheck source=same_lib.sh
source "$(dirname "$0")/same_lib.sh"

# cut FILE N TO: the first N/3 of FILE (N from 1 to 3) in TO, so that each input also ends early,
# within a line or a number, where the readers and the stops meet the end of the text.
cut() {
  local size
  size=$(wc -c < "$1")
  head -c "$((size * $2 / 3))" "$1" > "$3"
}
for program_input in arraycalc:arraymap.in semigroup:semigrp.in; do
  program=${program_input%:*}
  input=${program_input#*:}
  for file in "$top/fuzz/corpus/$program"/* "$top/examples/$program/$input"; do
    for third in 3 2 1; do
      cut "$file" "$third" "$work/$input"
      add_case "$program" "$work/empty" "$work/$input"
    done
  done
done
# A tabexport corpus file is TABLES.IN, DESCRIBE.IN and DISPATCH.IN, split at the first two 0xFF
# bytes; with fewer of them DISPATCH.IN (or DESCRIBE.IN too) is missing.
for file in "$top"/fuzz/corpus/tabexport/*; do
  rm -rf "$work/split" && mkdir "$work/split" && : > "$work/split/TABLES.IN"
  SPLIT=$work/split perl -0777 -ne 'my @p = split(/\xff/, $_, 3);
    my @n = qw(TABLES.IN DESCRIBE.IN DISPATCH.IN);
    for my $i (0 .. $#p) { open(my $f, ">", "$ENV{SPLIT}/$n[$i]") or die; print $f $p[$i] }' "$file"
  add_case tabexport "$work/empty" "$work"/split/*
  if [ -s "$work/split/DISPATCH.IN" ]; then
    cut "$work/split/DISPATCH.IN" 2 "$work/DISPATCH.IN"
    mv "$work/DISPATCH.IN" "$work/split/DISPATCH.IN"
    add_case tabexport "$work/empty" "$work"/split/*
  fi
done
for file in "$top"/fuzz/corpus/cmpverdict/* "$top"/examples/cmpverdict/*.txt; do
  for third in 3 2 1; do
    cut "$file" "$third" "$work/report"
    add_case cmpverdict "$work/report"
  done
done

# Past DOS's memory: the word is read whole before DESCRIBE.IN is opened.
rm -rf "$work/split" && mkdir "$work/split"
head -c 60000 /dev/zero | tr '\0' 'W' > "$work/split/TABLES.IN"
EXPECT="1:tabexport: not enough memory (error 8)" add_case tabexport "$work/empty" \
  "$work/split/TABLES.IN"

run_cases
