#!/usr/bin/env bash
# Runs arraycalc on an arraymap.in whose one name is SIZE_MB of "A" and shows the peak memory and
# the time of the run with /usr/bin/time -v. The name is refused once its 11th character is read,
# so neither figure should grow with the size of the name. Not a test: it only prints figures.
#
# Usage: bench/arraycalc_long_name.sh [ARRAYCALC] [SIZE_MB]
#   ARRAYCALC  the program (default build/default/arraycalc/arraycalc)
#   SIZE_MB    length of the name in MiB (default 2048, a 2 GiB name)
set -euo pipefail
program=$(realpath "${1:-build/default/arraycalc/arraycalc}")
size_mb=${2:-2048}

work=$(mktemp -d /tmp/arraycalc_long_name.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

{ printf '0 1 '; head -c $((size_mb * 1024 * 1024)) /dev/zero | tr '\0' A; } > arraymap.in
printf 'arraymap.in: %d bytes\n' "$(stat -c %s arraymap.in)"

status=0
/usr/bin/time -v "$program" 2> time.txt || status=$?
grep -v '^[[:space:]]' time.txt || true  # the program's own message
grep -E 'Elapsed \(wall clock\)|Maximum resident set size' time.txt
printf 'exit status %d\n' "$status"
