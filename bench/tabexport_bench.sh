#!/usr/bin/env bash
# Times tabexport on a large generated result dump against what reading and copying the same
# bytes costs: one `wc -l` over DISPATCH.IN plus a `cp` of the EXPORT.OUT that tabexport wrote.
# For 1 and for 1,000 tables, with CR LF and with LF line ends, each run RUNS times; prints the
# median times, the median ratio tabexport / (wc -l + cp), and tabexport's peak memory (the
# largest maximum resident set size that /usr/bin/time -v saw). Not a test: it only prints figures.
#
# Usage: bench/tabexport_bench.sh [TABEXPORT] [SIZE_MB] [RUNS]
#   TABEXPORT  the program (default build/default/tabexport/tabexport)
#   SIZE_MB    size of DISPATCH.IN in MB (default 100)
#   RUNS       runs of each case (default 5)
set -euo pipefail
program=$(realpath "${1:-build/default/tabexport/tabexport}")
size_mb=${2:-100}
runs=${3:-5}

work=$(mktemp -d /tmp/tabexport_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Four columns per table; each row is about 80 bytes; the blocks stand in the order of TABLES.IN.
generate() {
  local tables=$1 ends=$2
  : > TABLES.IN
  : > DESCRIBE.IN
  for ((t = 0; t < tables; t++)); do
    echo "T$t" >> TABLES.IN
    printf 'T%d\nNAME VARCHAR 30\nHIRED DATE\nSAL NUMBER\nREMARK VARCHAR 200\n#\n' "$t" >> DESCRIBE.IN
  done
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

printf '%-7s %-5s %10s %10s %9s %9s %9s %7s %10s\n' tables ends dump_MB export_MB \
  tabexport wc_l cp ratio peak_KB
for tables in 1 1000; do
  for ends in crlf lf; do
    generate "$tables" "$ends"
    cat DISPATCH.IN > /dev/null  # into the disk cache
    : > tab.times
    : > wc.times
    : > cp.times
    : > ratios
    peak=0
    for ((r = 0; r < runs; r++)); do
      rm -f DISPATCH.OUT EXPORT.OUT EXPORT.COPY
      start=$(now)
      /usr/bin/time -v -o time.txt "$program"
      tab=$(echo "$(now) - $start" | bc -l)
      start=$(now)
      wc -l DISPATCH.IN > /dev/null
      wc=$(echo "$(now) - $start" | bc -l)
      start=$(now)
      cp EXPORT.OUT EXPORT.COPY
      cp=$(echo "$(now) - $start" | bc -l)
      echo "$tab" >> tab.times
      echo "$wc" >> wc.times
      echo "$cp" >> cp.times
      echo "$tab / ($wc + $cp)" | bc -l >> ratios
      rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
      ((rss > peak)) && peak=$rss
    done
    printf '%-7d %-5s %10.1f %10.1f %9.3f %9.3f %9.3f %7.2f %10d\n' "$tables" "$ends" \
      "$(echo "$(stat -c %s DISPATCH.IN) / 1000000" | bc -l)" \
      "$(echo "$(stat -c %s EXPORT.OUT) / 1000000" | bc -l)" \
      "$(median < tab.times)" "$(median < wc.times)" "$(median < cp.times)" \
      "$(median < ratios)" "$peak"
    rm -f EXPORT.COPY
  done
done
echo "times in seconds, medians of $runs runs; ratio = tabexport / (wc -l + cp), the median of the runs' ratios"
