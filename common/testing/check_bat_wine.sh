#!/usr/bin/env bash
# Runs the Windows zip's examples\check.bat as a whole under Wine's cmd, in the zip's layout (the
# build installed into a scratch folder). Wine's own FC writes no report, so the runs that need FC
# have the stand-in of the tests (FC_DIR\fc.exe, which compares the bytes of two files and writes
# the first lines of FC's report) first on the PATH. check.bat must end with ERRORLEVEL 0, each
# check said to pass, in the zip and from a copy of its examples folder outside it with the
# programs on the PATH; with 1 when an expected file was changed, naming it; and where FC writes
# no report, with 1 after saying so once, without comparing. RUN names the command that runs a
# Windows program (the build's wine_run.sh), CMAKE the cmake that installs the build.
#
#   RUN=build/windows/wine_run.sh BIN_DIR=build/windows FC_DIR=build/windows/examples/windows/fc \
#     bash common/testing/check_bat_wine.sh
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the Windows build folder}"
: "${RUN:?RUN must name the command that runs a Windows program}"
: "${FC_DIR:?FC_DIR must name the folder of the FC stand-in}"
CMAKE=${CMAKE:-cmake}
BIN_DIR=$(cd "$BIN_DIR" && pwd)
FC_DIR=$(cd "$FC_DIR" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A path as Wine's programs see it: the root of the Linux file system is drive Z:.
windows_path() {
  local path="Z:$1"
  echo "${path//\//\\}"
}

"$CMAKE" --install "$BIN_DIR" --prefix "$scratch/zip" > /dev/null
zip=$(dirname "$(find "$scratch/zip" -name check.bat -path '*/examples/*' -print -quit)")/..
zip=$(cd "$zip" && pwd)
mkdir "$scratch/work"
export SCRATCH
SCRATCH=$(windows_path "$scratch/work")

# check NAME BATCH PATH STATUS LINES: runs the batch file BATCH (a host path) with the folders PATH
# (Windows paths, ;-separated) in front of the PATH; it must end with STATUS and write LINES.
check() {
  local status=0 output
  output=$(cd "$scratch" && WINEPATH=$3 "$RUN" cmd /c "$(windows_path "$2")" | tr -d '\r') ||
    status=$?
  if [ "$status" != "$4" ]; then
    printf '%s: FAILED: ERRORLEVEL %s, not %s; it wrote\n%s\n' "$1" "$status" "$4" "$output" >&2
    failures=$((failures + 1))
  elif [ "$output" != "$5" ]; then
    printf '%s: FAILED: it wrote\n%s\ninstead of\n%s\n' "$1" "$output" "$5" >&2
    failures=$((failures + 1))
  else
    echo "$1: ok"
  fi
}

passed='arraycalc: arraymap.out is as expected
tabexport: DISPATCH.OUT is as expected
tabexport: EXPORT.OUT is as expected
puzzlegen: puzzle.in is as expected
puzzlegen: screen.txt is as expected
semigroup: semigrp.out is as expected
cmpverdict: same.txt gives ERRORLEVEL 0, as expected
cmpverdict: different.txt gives ERRORLEVEL 1, as expected
every example is as expected'
fc=$(windows_path "$FC_DIR")

check "check.bat in the zip" "$zip/examples/check.bat" "$fc" 0 "$passed"

# A copy of the examples outside the zip takes the programs from the PATH.
cp -r "$zip/examples" "$scratch/mine"
check "check.bat copied, the programs on the PATH" "$scratch/mine/check.bat" \
  "$fc;$(windows_path "$zip")" 0 "$passed"
check "check.bat copied, no programs" "$scratch/mine/check.bat" "$fc" 1 \
  'cmpverdict.exe is neither in the folder above this one nor on the PATH'

printf 'x\r\n' >> "$zip/examples/semigroup/expected/semigrp.out"
changed=${passed/semigrp.out is as expected/semigrp.out differs from the expected one}
check "check.bat with semigrp.out changed" "$zip/examples/check.bat" "$fc" 1 \
  "${changed/every example is as expected/1 of the checks failed}"

check "check.bat with Wine's FC" "$zip/examples/check.bat" '' 1 \
  'FC is missing or does not report in English: no output can be compared.'
exit "$((failures > 0))"
