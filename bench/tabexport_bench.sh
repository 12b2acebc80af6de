#!/usr/bin/env bash
# Times tabexport on a large generated result dump and compares it with `wc -l` run once for each
# pass that tabexport makes over DISPATCH.IN (two per table). Not a test: it only prints figures.
#
# Usage: bench/tabexport_bench.sh [TABEXPORT] [SIZE_MB] [TABLES] [crlf|lf]
#   TABEXPORT  the program (default build/default/tabexport/tabexport)
#   SIZE_MB    size of DISPATCH.IN in MB (default 100)
#   TABLES     number of tables, blocks of equal size (default 10)
#   crlf|lf    line ends of DISPATCH.IN (default crlf)
set -euo pipefail
program=$(realpath "${1:-build/default/tabexport/tabexport}")
size_mb=${2:-100}
tables=${3:-10}
ends=${4:-crlf}

work=$(mktemp -d /tmp/tabexport_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Four columns per table; each row is about 80 bytes.
: > TABLES.IN
: > DESCRIBE.IN
for ((t = 0; t < tables; t++)); do
  echo "T$t" >> TABLES.IN
  printf 'T%d\nNAME VARCHAR 30\nHIRED DATE\nSAL NUMBER\nREMARK VARCHAR 200\n#\n' "$t" >> DESCRIBE.IN
done
rows=$((size_mb * 1000000 / 80 / tables))
awk -v tables="$tables" -v rows="$rows" -v crlf="$([ "$ends" = crlf ] && echo 1 || echo 0)" 'BEGIN {
  e = crlf ? "\r\n" : "\n"
  for (t = 0; t < tables; t++) {
    printf "T%d%s", t, e
    for (r = 0; r < rows; r++) {
      printf "EMPLOYEE_%07d%s%02d-DEC-80%s%d%s", r, e, r % 28 + 1, e, 800 + r % 5000, e
      if (r % 7 == 0) printf "<NULL>%s", e
      else printf "remark text for row %d of table %d, forty-odd%s", r, t, e
    }
    printf "#%s", e
  }
}' > DISPATCH.IN

bytes=$(stat -c %s DISPATCH.IN)
lines=$(wc -l < DISPATCH.IN)
passes=$((2 * tables))
now() { date +%s.%N; }

cat DISPATCH.IN > /dev/null  # into the disk cache

start=$(now)
for ((p = 0; p < passes; p++)); do wc -l DISPATCH.IN > /dev/null; done
wc_time=$(echo "$(now) - $start" | bc -l)

start=$(now)
"$program"
tab_time=$(echo "$(now) - $start" | bc -l)

# Each pass reads from the beginning to the end of its table's block, so with the blocks in
# file order the passes read (tables + 1) / 2 files' worth on average.
printf 'DISPATCH.IN: %d bytes, %d lines, %d tables (%s line ends); EXPORT.OUT: %d bytes\n' \
  "$bytes" "$lines" "$tables" "$ends" "$(stat -c %s EXPORT.OUT)"
printf 'wc -l, %d passes: %.3f s\n' "$passes" "$wc_time"
printf 'tabexport:        %.3f s\n' "$tab_time"
printf 'ratio tabexport / (wc -l x %d): %.2f\n' "$passes" "$(echo "$tab_time / $wc_time" | bc -l)"
printf 'MB/s over the bytes its passes read: %.0f (wc -l: %.0f)\n' \
  "$(echo "$bytes * ($tables + 1) / $tab_time / 1000000" | bc -l)" \
  "$(echo "$bytes * $passes / $wc_time / 1000000" | bc -l)"
