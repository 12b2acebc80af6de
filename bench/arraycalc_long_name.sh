#!/usr/bin/env bash
# Runs arraycalc on an arraymap.in whose one name is SIZE_MB of "A" and shows the peak memory and
# the time of the run with /usr/bin/time -v. The name is refused once its 11th character is read,
# so neither figure should grow with the size of the name. Not a test: it only prints figures.
#
#   BIN_DIR=build/default bash bench/arraycalc_long_name.sh [SIZE_MB]
#
# BIN_DIR is a build folder or the folder the programs are installed in; SIZE_MB is the length of
# the name in MiB (default 2048, a 2 GiB name).
size_mb=${1:-2048}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
set -o pipefail
program=$(program arraycalc)

# shellcheck disable=SC2119  # the input is generated below
enter_scratch

{ printf '0 1 '; head -c $((size_mb * 1024 * 1024)) /dev/zero | tr '\0' A; } > arraymap.in
printf 'arraymap.in: %d bytes\n' "$(stat -c %s arraymap.in)"

status=0
/usr/bin/time -v "$program" 2> time.txt || status=$?
grep -v '^[[:space:]]' time.txt || true  # the program's own message
grep -E 'Elapsed \(wall clock\)|Maximum resident set size' time.txt
printf 'exit status %d\n' "$status"
