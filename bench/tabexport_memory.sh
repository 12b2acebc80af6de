#!/usr/bin/env bash
# Peak memory of tabexport on hostile input, measured with /usr/bin/time -v: a 2 GB column name
# in DESCRIBE.IN, a 2 GB value line in a block of DISPATCH.IN, 50 MiB of NUL bytes as
# TABLES.IN, and, on one DESCRIBE.IN and one dump, a TABLES.IN of one name, of 1,000,000
# distinct names and of 1,000,000 copies of one name (the first name is described and has a
# block, so every name is looked for in DESCRIBE.IN and in DISPATCH.IN). The names are read ahead
# in windows of a size fixed by the build, so the last two stay within 8 MiB of the first: the
# script says so, and ends with status 1 when either does not. Each case runs in its own scratch
# folder under /tmp, deleted afterwards (the value line needs about 4.3 GB of disk for a moment:
# the dump and the export).
#
#   BIN_DIR=build/default bash bench/tabexport_memory.sh [SIZE_BYTES] [NAMES]
#
# BIN_DIR is a build folder or the folder the programs are installed in; SIZE_BYTES is the length
# of the long name and of the long value (default 2147483648); NAMES is the number of names of
# the last two cases (default 1000000).
size=${1:-2147483648}
names=${2:-1000000}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
set -o pipefail
program=$(program tabexport)

work=$(mktemp -d /tmp/tabexport_memory.XXXXXX)
trap 'rm -rf "$work"' EXIT

# `count` bytes of the character `c`.
bytes() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# Runs the program in the current folder and shows what it did; its peak goes to $peak (KB).
measure() {
  local name=$1
  local status=0
  /usr/bin/time -v -o "$work/time.txt" "$program" 2> "$work/err.txt" || status=$?
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  printf '%s\n  exit status %d, peak %s KB, %s s\n  stderr: %s\n' "$name" "$status" "$peak" \
    "$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time.txt")" \
    "$(head -c 200 "$work/err.txt" | cat -v)"
  for file in DISPATCH.OUT EXPORT.OUT; do
    [ -e "$file" ] && printf '  %s: %d bytes, begins %s\n' "$file" "$(stat -c %s "$file")" \
      "$(head -c 40 "$file" | cat -v | tr "\n" "|")"
  done
  return 0
}

fresh() {
  rm -rf "$work/case"
  mkdir "$work/case"
  cd "$work/case"
}

fresh
echo T > TABLES.IN
{ printf 'T '; bytes A "$size"; printf ' NUMBER #\n'; } > DESCRIBE.IN
printf 'T\n1\n' > DISPATCH.IN
measure "a column name of $size bytes in DESCRIBE.IN"

fresh
echo T > TABLES.IN
printf 'T REMARK VARCHAR 10 #\n' > DESCRIBE.IN
{ printf 'T\r\n'; bytes v "$size"; printf '\r\n1\r\n#\r\n'; } > DISPATCH.IN
measure "a value line of $size bytes in a block of DISPATCH.IN"

fresh
head -c $((50 * 1024 * 1024)) /dev/zero > TABLES.IN
printf 'T A NUMBER #\n' > DESCRIBE.IN
measure "50 MiB of NUL bytes as TABLES.IN"

fresh
printf 'T0000000 A NUMBER #\n' > DESCRIBE.IN
printf 'T0000000\r\n1\r\n#\r\n' > DISPATCH.IN
echo T0000000 > TABLES.IN
measure "one name in TABLES.IN"
one_name=$peak
failed=0
# The rise of the peak over the one-name run, within 8 MiB (8192 KB) or not.
rise() {
  local rise=$((peak - one_name)) verdict=within
  [ "$rise" -le 8192 ] || { verdict=beyond; failed=1; }
  printf '  %d KB above one name: %s 8 MiB\n' "$rise" "$verdict"
}
awk -v n="$names" 'BEGIN { for (i = 0; i < n; i++) printf "T%07d\r\n", i }' > TABLES.IN
measure "$names distinct names in TABLES.IN ($(stat -c %s TABLES.IN) bytes)"
rise
awk -v n="$names" 'BEGIN { for (i = 0; i < n; i++) printf "T0000000\r\n" }' > TABLES.IN
measure "$names copies of one name in TABLES.IN ($(stat -c %s TABLES.IN) bytes)"
rise
exit "$failed"
