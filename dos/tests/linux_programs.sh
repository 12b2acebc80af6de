#!/usr/bin/env bash
# Brings the Linux programs of the default preset's build (build/default) up to date, and
# puzzlegen with the fixed clock, configuring that build first when there is none: check_limits.sh
# holds the DOS programs to them.
#
#   bash dos/tests/linux_programs.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build/default/CMakeCache.txt ] || cmake --preset default > /dev/null
mapfile -t programs < <(awk 'NF { print $1 }' programs)
cmake --build --preset default --target "${programs[@]}" puzzlegen_fixed_clock
