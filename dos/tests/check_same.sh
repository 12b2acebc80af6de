#!/usr/bin/env bash
# Runs the DOS programs (in DOSBox) and the Linux programs on the same inputs, the fuzz corpora
# and the examples, each whole and cut short, and compares what they give: every file written,
# standard output, the exit status and standard error (on DOS, the screen read back by PROBE.EXE
# of these tests). An input past what a DOS program can hold in memory must end it with the
# out-of-memory stop instead: a word of 60000 bytes in tabexport's TABLES.IN. One DOSBox session
# runs every case, each in a folder of its own. Prints the cases that differ and fails when one
# does.
#
#   BIN_DIR=build/default DOS_DIR=build/dos bash dos/tests/check_same.sh
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the Linux build folder}"
: "${DOS_DIR:?DOS_DIR must name the DOS build folder}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
DOS_DIR=$(cd "$DOS_DIR" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$here/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/dos"

dos_name() {
  awk -v name="$1" '$1 == name { print $2 }' "$top/programs"
}

# The lines of a batch file that write the ERRORLEVEL of the command before them to _STATUS.TXT.
level_lines() {
  local level
  for ((level = 255; level >= 0; level--)); do
    printf 'IF ERRORLEVEL %d GOTO %s_%d\r\n' "$level" "$1" "$level"
  done
  for ((level = 255; level >= 0; level--)); do
    printf ':%s_%d\r\nECHO %d> _STATUS.TXT\r\nGOTO %s\r\n' "$1" "$level" "$level" "$1"
  done
  printf ':%s\r\n' "$1"
}

# add_case PROGRAM STDIN-FILE [FILE...]: a case with the given input files (copied under their
# own names) and standard input, run by both builds; with EXPECT=STATUS:STDERR in the
# environment the DOS program must instead give that exit status and standard error, with its
# standard output and every file it made empty.
cases=0
add_case() {
  local program=$1 stdin=$2 name=C$cases linux
  shift 2
  linux=$work/linux/$name
  mkdir -p "$linux" "$work/dos/$name"
  for file in "$@"; do
    cp "$file" "$linux/"
    cp "$file" "$work/dos/$name/"
  done
  cp "$stdin" "$work/dos/$name/_IN.TXT"
  echo "$program" > "$work/linux/$name.program"
  local status=0
  if [ -n "${EXPECT:-}" ]; then
    : > "$work/linux/$name.expect"
    echo "${EXPECT%%:*}" > "$work/linux/$name.status"
    printf '%s\n' "${EXPECT#*:}" > "$work/linux/$name.err"
    : > "$work/linux/$name.out"
  else
    (cd "$linux" && "$BIN_DIR/$program/$program" < "$stdin" > "$work/linux/$name.out" \
       2> "$work/linux/$name.err") || status=$?
    echo "$status" > "$work/linux/$name.status"
  fi
  {
    printf 'CD \\%s\r\nCLS\r\nC:\\%s.EXE < _IN.TXT > _OUT.TXT\r\n' "$name" "$(dos_name "$program")"
    level_lines "$name"
    printf 'C:\\PROBE.EXE SCREEN > _SCREEN.TXT\r\n'
  } >> "$work/dos/ALL.BAT"
  cases=$((cases + 1))
}

: > "$work/empty"
# cut FILE N TO: the first N/3 of FILE (N from 1 to 3) in TO, so that each input also ends early,
# within a line or a number, where the readers and the stops meet the end of the text.
cut() {
  local size
  size=$(wc -c < "$1")
  head -c "$((size * $2 / 3))" "$1" > "$3"
}
for file in "$top"/fuzz/corpus/arraycalc/* "$top/examples/arraycalc/arraymap.in"; do
  for third in 3 2 1; do
    cut "$file" "$third" "$work/arraymap.in"
    add_case arraycalc "$work/empty" "$work/arraymap.in"
  done
done
for file in "$top"/fuzz/corpus/semigroup/* "$top/examples/semigroup/semigrp.in"; do
  for third in 3 2 1; do
    cut "$file" "$third" "$work/semigrp.in"
    add_case semigroup "$work/empty" "$work/semigrp.in"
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

printf 'CD \\\r\n' >> "$work/dos/ALL.BAT"
while read -r _ name; do
  if [ -n "$name" ] && [ -f "$DOS_DIR/$name.EXE" ]; then cp "$DOS_DIR/$name.EXE" "$work/dos/"; fi
done < "$top/programs"
cp "$DOS_DIR/dos/tests/PROBE.EXE" "$work/dos/"
DOSBOX_TIMEOUT=600 "$here/dosbox_run.sh" "$work/dos" ALL.BAT > /dev/null

# The file of folder $1 named $2 whatever its case (DOS writes upper-case names), or nothing.
host_file() {
  find "$1" -maxdepth 1 -iname "$2" -print -quit
}

failures=0
for ((i = 0; i < cases; i++)); do
  name=C$i linux=$work/linux/C$i dos=$work/dos/C$i bad=
  program=$(cat "$linux.program")
  status=$(host_file "$dos" _STATUS.TXT)
  [ -n "$status" ] && [ "$(tr -d '\r\n ' < "$status")" = "$(cat "$linux.status")" ] \
    || bad="$bad exit status;"
  cmp -s "$linux.out" "$(host_file "$dos" _OUT.TXT)" || bad="$bad standard output;"
  # Standard error as the screen shows it: lines of at most 80 columns, without trailing blanks
  # and the blank lines after the last; the screen's last line is the cursor's.
  fold -w 80 "$linux.err" | sed 's/ *$//' > "$work/err"
  screen=$(host_file "$dos" _SCREEN.TXT)
  sed '$d' "$screen" | tr -d '\r' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > "$work/screen"
  cmp -s "$work/err" "$work/screen" || bad="$bad standard error;"
  for file in "$linux"/* "$dos"/*; do
    [ -e "$file" ] || continue
    base=$(basename "$file")
    case $base in _* | *.EXE) continue ;; esac
    theirs=$(host_file "$linux" "$base") ours=$(host_file "$dos" "$base")
    if [ -z "$theirs" ] && [ -f "$linux.expect" ] && [ ! -s "$ours" ]; then
      continue
    elif [ -z "$theirs" ] || [ -z "$ours" ]; then
      bad="$bad $base written by one build only;"
    elif ! cmp -s "$theirs" "$ours"; then
      bad="$bad $base;"
    fi
  done
  if [ -n "$bad" ]; then
    echo "$program case $name differs:$bad" >&2
    failures=$((failures + 1))
  fi
done
echo "$cases cases, $failures differ"
[ "$failures" -eq 0 ]
