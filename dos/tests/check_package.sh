#!/usr/bin/env bash
# Checks the FreeDOS package DOSBATCH.ZIP: its layout (APPINFO\DOSBATCH.LSM with the fields of
# FreeDOS's LSM, the five programs in BIN\, the documents, pages and examples in DOC\DOSBATCH\),
# every name 8.3 and upper-case, every entry marked as made under DOS (zip -k), every text file
# CR LF and at most 80 columns, the pages rendered for DOS lint-clean. Then, unless --static, in
# DOSBox with the package unpacked to C:\DOSBATCH and C:\DOSBATCH\BIN on the PATH: every session
# under EXAMPLES of each page (DOC\DOSBATCH\*.TXT) run as written, the screen compared with the
# output the page shows after "which prints", a block after a line ending in a path
# (C:\...\NAME.BAT:) written to that file first; and CHECK.BAT, with FC.EXE (the stand-in for
# DOS's FC) on the PATH, ending with ERRORLEVEL 0, also from a copy of EXAMPLES outside the
# package, 1 with an expected file changed, and without FC saying so once and ending with 1.
#
#   BIN_DIR=build/dos bash dos/tests/check_package.sh [--static] [ZIP]
#
# Without ZIP the package is made from BIN_DIR by cpack, into a scratch folder.
# shellcheck disable=SC1003  # DOS paths in single quotes end in a backslash
set -eu
# shellcheck source=../../examples/lib.sh
source "$(dirname "$0")/../../examples/lib.sh"
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
dosbox_run=$examples_dir/../dos/tests/dosbox_run.sh
tools=$BIN_DIR/dos/tests  # the test builds: PROBE.EXE, FC.EXE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
static=
if [ "${1:-}" = --static ]; then static=yes; shift; fi
if [ $# -gt 0 ]; then
  zip_file=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
else
  cpack --config "$BIN_DIR/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
  zip_file=$work/package/DOSBATCH.ZIP
fi

fail() {
  echo "$1: FAILED: $2" >&2
  failures=$((failures + 1))
}

# --- The layout and the texts.
doc=DOC/DOSBATCH
pages=(DOSBATCH)
while read -r _ dos_name; do pages+=("$dos_name"); done < "$examples_dir/../programs"
expected=(APPINFO/DOSBATCH.LSM "$doc/README.TXT" "$doc/LICENSE.TXT" "$doc/NEWS.TXT"
          "$doc/EXAMPLES/CHECK.BAT")
for page in "${pages[@]}"; do
  expected+=("$doc/$page.TXT")
  [ "$page" = DOSBATCH ] || expected+=("BIN/$page.EXE")
done
unzip -Z1 "$zip_file" > "$work/names"
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/names" || fail layout "no $path"
done
while IFS= read -r path; do
  case $path in
    APPINFO/* | BIN/* | "$doc"/* | DOC/ | "$doc/") ;;
    *) fail layout "$path is outside APPINFO\\, BIN\\ and DOC\\DOSBATCH\\" ;;
  esac
  name=$(basename "$path")
  [[ $name =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] || fail layout "$path is no 8.3 name"
done < "$work/names"
# zipinfo's third column: the system the entry was made under, "fat" for zip -k.
if zipinfo "$zip_file" | awk '/^[-d]/ && $3 != "fat" { found = 1 } END { exit !found }'; then
  fail layout "an entry not marked as made under DOS (zip -k)"
fi

mkdir -p "$work/c/DOSBATCH"
unzip -q "$zip_file" -d "$work/c/DOSBATCH"
package=$work/c/DOSBATCH
while IFS= read -r path; do
  if [ ! -f "$package/$path" ] || [ "${path%.EXE}" != "$path" ]; then continue; fi
  # A line without its CR, or a last line without its line end.
  if grep -q $'[^\r]$' "$package/$path" ||
     [ "$(tail -c 2 "$package/$path" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail texts "$path has a line without CR LF"
  fi
  awk '{ sub(/\r$/, "") } length > 80 { exit 1 }' "$package/$path" ||
    fail texts "$path has a line of more than 80 columns"
done < "$work/names"

# The LSM: FreeDOS's fields, each once, in their order, none empty, the version the project's.
version=$(sed -n 's/^project(dosbatch VERSION \([0-9.]*\) .*/\1/p' \
  "$examples_dir/../CMakeLists.txt")
lsm_fields=$(tr -d '\r' < "$package/APPINFO/DOSBATCH.LSM" | sed 's/:.*//' | paste -sd ' ')
fields="Begin3 Title Version Entered-date Description Keywords Author Maintained-by Platforms"
[ "$lsm_fields" = "$fields Copying-policy End" ] ||
  fail lsm "the fields are $lsm_fields"
tr -d '\r' < "$package/APPINFO/DOSBATCH.LSM" | grep -qx "Version: *$version" ||
  fail lsm "no Version: $version"
if tr -d '\r' < "$package/APPINFO/DOSBATCH.LSM" | grep -q '^[A-Za-z-]*: *$'; then
  fail lsm "an empty field"
fi

# The pages as rendered for DOS, before they became text, lint-clean (mandoc -Tlint -Wstyle) where
# their references to each other resolve.
mkdir -p "$work/man/man1" "$work/man/man7"
for page in "${pages[@]}"; do
  section=1
  [ "$page" = DOSBATCH ] && section=7
  # mandoc looks a reference up by its name in lower case.
  cp "$BIN_DIR/examples/dos/man/$page" "$work/man/man$section/${page,,}.$section"
done
lint=$(lint_pages "$work/man")
[ -z "$lint" ] || fail pages "mandoc -Tlint -Wstyle:
$lint"
[ "$failures" -gt 0 ] || echo "layout, names, texts, LSM and pages: ok"
if [ -n "$static" ]; then exit "$((failures > 0))"; fi

# --- In DOSBox.
mkdir "$work/c/_T"
cp "$tools/PROBE.EXE" "$work/c/_T/"
cp -r "$package" "$work/fresh"  # the package as unpacked, for each run to start from

# A fresh drive C: with the package unpacked to C:\DOSBATCH and the test tools in C:\_T.
fresh_drive() {
  rm -rf "$work/c/DOSBATCH"
  cp -r "$work/fresh" "$work/c/DOSBATCH"
  find "$work/c" -mindepth 1 -maxdepth 1 ! -name DOSBATCH ! -name _T -exec rm -rf {} +
}

# Runs the DOS command lines of file $1 (a batch file of their own) on drive C: with PATH $2,
# from a cleared screen, and writes the lines left on the screen to $work/screen (without the
# blank lines at the end) and the ERRORLEVEL after them to $work/level: 0, 1 or "more".
run_lines() {
  cp "$1" "$work/c/_T/LINES.BAT"
  # DOSBox opens the file of a redirection on an IF line even when the IF does not hold: the
  # levels are told apart by GOTO.
  printf '%s\r\n' '@ECHO OFF' "SET PATH=$2" CLS 'CALL C:\_T\LINES.BAT' \
    'IF ERRORLEVEL 2 GOTO MORE' 'IF ERRORLEVEL 1 GOTO ONE' 'ECHO 0> C:\_T\LEVEL.TXT' \
    'GOTO LEVEL' ':ONE' 'ECHO 1> C:\_T\LEVEL.TXT' 'GOTO LEVEL' ':MORE' \
    'ECHO more> C:\_T\LEVEL.TXT' ':LEVEL' 'C:' 'CD \' 'C:\_T\PROBE SCREEN > C:\_T\SCREEN.TXT' \
    > "$work/c/_T/CASE.BAT"
  rm -f "$work/c/_T/LEVEL.TXT" "$work/c/_T/SCREEN.TXT"
  : > "$work/screen"
  echo none > "$work/level"
  bash "$dosbox_run" "$work/c" 'C:\_T\CASE.BAT' > /dev/null || return 0
  [ -f "$work/c/_T/LEVEL.TXT" ] && tr -d '\r' < "$work/c/_T/LEVEL.TXT" > "$work/level"
  [ -f "$work/c/_T/SCREEN.TXT" ] && screen_lines "$work/c/_T/SCREEN.TXT" > "$work/screen"
  return 0
}

# Writes the display blocks of the EXAMPLES section of the page text $1 to the files $2/1, $2/2,
# ... (see examples/split_examples.awk).
split_examples() {
  mkdir -p "$2"
  tr -d '\r' < "$1" | awk -v dir="$2" -f "$examples_dir/split_examples.awk"
}

for page in "${pages[@]}"; do
  blocks=$work/blocks/$page
  split_examples "$package/$doc/$page.TXT" "$blocks"
  fresh_drive
  sessions=0
  for ((i = 1; ; i++)); do
    [ -f "$blocks/$i" ] || break
    kind=$(head -n 1 "$blocks/$i")
    case $kind in
      "file "*)
        path=${kind#file C:\\}
        mkdir -p "$work/c/$(dirname "${path//\\//}")"
        tail -n +2 "$blocks/$i" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | sed 's/$/\r/' \
          > "$work/c/${path//\\//}"
        continue ;;
      session) ;;
      *) continue ;;
    esac
    sessions=$((sessions + 1))
    { echo '@ECHO OFF'; tail -n +2 "$blocks/$i"; } | sed 's/$/\r/' > "$work/session.bat"
    run_lines "$work/session.bat" 'C:\DOSBATCH\BIN;Z:\'
    expected_screen=
    if [ -f "$blocks/$((i + 1))" ] && [ "$(head -n 1 "$blocks/$((i + 1))")" = output ]; then
      expected_screen=$(tail -n +2 "$blocks/$((i + 1))")
    fi
    if [ "$(cat "$work/screen")" = "$expected_screen" ]; then
      echo "$page.TXT, session $sessions: ok"
    else
      fail "$page.TXT, session $sessions" "the screen shows
$(cat "$work/screen")
instead of
$expected_screen"
    fi
  done
  [ "$sessions" -gt 0 ] || fail "$page.TXT" "no session under EXAMPLES"
done

# CHECK.BAT, started as its README.TXT says, in EXAMPLES; $1 the case, $2 the folder (under C:)
# to start it in, $3 the PATH, $4 the ERRORLEVEL it must end with, $5 the screen it must leave.
check_bat() {
  printf '%s\r\n' "CD $2" 'CALL CHECK' 'CD \' > "$work/check.bat"
  run_lines "$work/check.bat" "$3"
  local level
  level=$(cat "$work/level")
  if [ "$level" != "$4" ]; then
    fail "$1" "ERRORLEVEL $level, not $4; the screen:
$(cat "$work/screen")"
  elif [ "$(cat "$work/screen")" != "$5" ]; then
    fail "$1" "the screen shows
$(cat "$work/screen")
instead of
$5"
  else
    echo "$1: ok"
  fi
}
examples='\DOSBATCH\DOC\DOSBATCH\EXAMPLES'
with_fc='C:\DOSBATCH\BIN;C:\_T;Z:\'
passed='arraycalc: ARRAYMAP.OUT is as expected
tabexport: DISPATCH.OUT and EXPORT.OUT are as expected
semigroup: SEMIGRP.OUT is as expected
puzzlegen: PUZZLE.IN written, a 3 x 3 puzzle of PICTURE.TXT
cmpverdict: SAME.TXT gives 0, DIFFER.TXT gives 1
Every check passed.'
cp "$tools/FC.EXE" "$work/c/_T/"

fresh_drive
check_bat "CHECK.BAT in the package" "$examples" "$with_fc" 0 "$passed"
puzzle=$(find "$work/c/DOSBATCH/$doc/EXAMPLES/PUZZLGEN" -maxdepth 1 -iname PUZZLE.IN)
if [ -z "$puzzle" ] || ! (cd "$(dirname "$puzzle")" && puzzle_fits "$puzzle"); then
  fail "CHECK.BAT in the package" "PUZZLE.IN is missing or no puzzle of the picture"
fi

# A copy of EXAMPLES outside the package takes the programs from the PATH.
fresh_drive
cp -r "$work/c/DOSBATCH/$doc/EXAMPLES" "$work/c/MYEX"
check_bat "CHECK.BAT copied to C:\\MYEX" '\MYEX' "$with_fc" 0 "$passed"

fresh_drive
printf 'x\r\n' >> "$work/c/DOSBATCH/$doc/EXAMPLES/SEMIGRP/SEMIGRP.EXP"
changed=${passed/SEMIGRP.OUT is as expected/SEMIGRP.OUT differs from SEMIGRP.EXP}
check_bat "CHECK.BAT with SEMIGRP.EXP changed" "$examples" "$with_fc" 1 \
  "${changed/Every check passed./Not every check passed.}"

fresh_drive
check_bat "CHECK.BAT without FC" "$examples" 'C:\DOSBATCH\BIN;Z:\' 1 \
  'FC is missing or does not report in English: no output can be compared.
Not every check passed.'

exit "$((failures > 0))"
