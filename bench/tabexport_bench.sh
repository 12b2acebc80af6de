#!/usr/bin/env bash
# Times tabexport on a large generated result dump against what reading and copying the same
# bytes costs: one `wc -l` over DISPATCH.IN plus a `cp` of the EXPORT.OUT that tabexport wrote.
# For 1, 1,000 and 100,000 tables, with CR LF and with LF line ends, hyperfine runs each RUNS times
# after one warm-up run; prints the mean times, the ratio tabexport / (wc -l + cp), and
# tabexport's peak memory (the maximum resident set size of one run under /usr/bin/time -v).
# Not a test: it only prints figures.
#
#   BIN_DIR=build/default bash bench/tabexport_bench.sh [SIZE_MB [RUNS]]
#
# BIN_DIR is a build folder or the folder the programs are installed in; SIZE_MB is the size of
# DISPATCH.IN in MB (default 100), RUNS the runs of each case (default 5).
size_mb=${1:-100}
runs=${2:-5}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
set -o pipefail
program=$(program tabexport)
# shellcheck disable=SC2119  # the inputs are generated below
enter_scratch

# Four columns per table; each row is about 80 bytes; the blocks stand in the order of TABLES.IN.
generate() {
  local tables=$1 ends=$2
  awk -v tables="$tables" 'BEGIN {
    for (t = 0; t < tables; t++) {
      printf "T%d\n", t > "TABLES.IN"
      printf "T%d\nNAME VARCHAR 30\nHIRED DATE\nSAL NUMBER\nREMARK VARCHAR 200\n#\n", t > "DESCRIBE.IN"
    }
  }'
  awk -v tables="$tables" -v rows=$((size_mb * 1000000 / 80 / tables)) \
    -v crlf="$([ "$ends" = crlf ] && echo 1 || echo 0)" 'BEGIN {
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
}

printf '%-7s %-5s %10s %10s %9s %9s %7s %10s\n' tables ends dump_MB export_MB \
  tabexport wc_l+cp ratio peak_KB
for tables in 1 1000 100000; do
  for ends in crlf lf; do
    generate "$tables" "$ends"
    /usr/bin/time -v -o time.txt "$program"
    peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
    cp EXPORT.OUT EXPORT.REF  # what the copy copies, while tabexport's runs replace EXPORT.OUT
    hyperfine -N --warmup 1 --runs "$runs" --style none --export-csv times.csv \
      --prepare "rm -f DISPATCH.OUT EXPORT.OUT" "$(printf %q "$program")" \
      --prepare "rm -f EXPORT.COPY" \
      "sh -c 'wc -l DISPATCH.IN > /dev/null && cp EXPORT.REF EXPORT.COPY'" \
      2> warnings.txt || { cat warnings.txt >&2; exit 1; }
    awk -F, -v tables="$tables" -v ends="$ends" -v dump="$(stat -c %s DISPATCH.IN)" \
      -v export="$(stat -c %s EXPORT.REF)" -v peak="$peak" '
      NR == 2 { tab = $2 } NR == 3 { base = $2 }
      END { printf "%-7d %-5s %10.1f %10.1f %9.3f %9.3f %7.2f %10d\n", tables, ends, dump / 1e6,
            export / 1e6, tab, base, tab / base, peak }' times.csv
    rm -f EXPORT.REF EXPORT.COPY
  done
done
echo "times in seconds, means of $runs runs; ratio = tabexport / (wc -l + cp)"
