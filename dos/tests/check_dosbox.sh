#!/usr/bin/env bash
# Runs the DOS programs in DOSBox and compares what each did with the bytes the Linux programs
# give (the tables of examples/*/expected and of common/testing/check_stops.sh): every example;
# the stops of the file services: a missing file or folder, an output that is a folder, a full
# disk (a FAT floppy image, with the bytes that fitted kept); the refusal of a puzzle file that
# is the picture; an argument (64); puzzlegen's dialogue piped in, byte for byte with a fixed
# clock (PUZFIXED.EXE); and the exit statuses as a batch file sees them (verdicts.bat). Each run
# is one start of DOSBox (dosbox_run.sh), with standard input always from a file, so that no
# program waits for the keyboard.
#
#   BIN_DIR=build/dos bash dos/tests/check_dosbox.sh [GROUP]
#
# GROUP is one of examples, stops, full, batch, console; all of them without it. DOSBox cannot
# redirect standard error (2>), so what a program writes there goes to its screen: each run clears
# the screen first and reads it back after (PROBE.EXE), and compares it with standard error.
# The files that a DOS program creates appear upper-case on the host; they are found whatever
# their case.
# The groups and the cases' preparations are called by name.
# shellcheck disable=SC2317
set -eu
# shellcheck source=../../examples/lib.sh
source "$(dirname "$0")/../../examples/lib.sh"
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
# shellcheck source=../../common/testing/expected_files.sh
source "$(dirname "$0")/../../common/testing/expected_files.sh"
dosbox_run=$examples_dir/../dos/tests/dosbox_run.sh
tools=$BIN_DIR/dos/tests  # the test builds: PUZFIXED.EXE, PROBE.EXE, FC.EXE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The DOS file name of program $1: the second word of its line in the file `programs`, and .EXE.
dos_name() {
  awk -v name="$1" '$1 == name { print $2 ".EXE" }' "$examples_dir/../programs"
}

# A fresh folder for one case, the drive C: of its run, with the named example files copied in;
# a file given as EXAMPLE=NAME is copied in as NAME (a DOS name of 8.3 characters).
folder_with() {
  dir=$(mktemp -d -p "$work")
  local f
  for f in "$@"; do
    if [ "${f#*=}" != "$f" ]; then cp "$examples_dir/${f%%=*}" "$dir/${f#*=}"
    else cp "$examples_dir/$f" "$dir/"; fi
  done
}

# A floppy image FLOPPY.IMG in the case's folder, 160 KiB of FAT with clusters of one sector,
# holding the named example files (EXAMPLE=NAME as for folder_with) and a filler that leaves $1
# bytes free; the program then runs on drive A:, from C:.
floppy_with() {
  local free=$1 f
  shift
  folder_with
  mkfs.fat -C -s 1 "$dir/FLOPPY.IMG" 160 > /dev/null
  for f in "$@"; do
    if [ "${f#*=}" != "$f" ]; then mcopy -i "$dir/FLOPPY.IMG" "$examples_dir/${f%%=*}" "::${f#*=}"
    else mcopy -i "$dir/FLOPPY.IMG" "$examples_dir/$f" "::$(basename "$f")"; fi
  done
  local left
  left=$(mdir -i "$dir/FLOPPY.IMG" :: | awk '/bytes free/ { gsub(/[^0-9]/, ""); print }')
  head -c "$((left - free))" /dev/zero > "$work/filler"
  mcopy -i "$dir/FLOPPY.IMG" "$work/filler" ::FILLER
  floppy=yes
}

# compare_files FOLDER [FILE=...]: adds to $bad what differs of the files of FOLDER (see check).
compare_files() {
  local files=$1
  shift
  local expected file content path
  for expected in "$@"; do
    file=${expected%%=*}
    content=${expected#*=}
    path=$(host_file "$files" "$file")
    if [ -z "$content" ]; then
      [ -z "$path" ] || bad="$bad $file exists;"
    elif [ -z "$path" ]; then
      bad="$bad $file is missing;"
    elif [ "$content" = %puzzle ]; then
      (cd "$files" && puzzle_fits "$path") || bad="$bad $file is no puzzle of the picture;"
    else
      expect_content "$file" "$path" "$content"
    fi
  done
}

# compare_output STDOUT: adds to $bad when _OUT.TXT of the case's folder is not STDOUT (see check;
# @/PATH is the bytes of the file PATH; * is any output).
compare_output() {
  if [ "$1" = '*' ]; then
    return 0
  elif [ "${1#@/}" != "$1" ]; then
    cmp -s "${1#@}" "$dir/_OUT.TXT" || bad="$bad standard output differs;"
  elif [ "${1#@}" != "$1" ]; then
    cmp -s "$examples_dir/${1#@}" "$dir/_OUT.TXT" || bad="$bad standard output differs;"
  else
    printf '%s' "$1" | cmp -s - "$dir/_OUT.TXT" || bad="$bad standard output differs;"
  fi
}

# compare_status STATUS: adds to $bad when the ERRORLEVEL in _STATUS.TXT of the case's folder is
# not STATUS.
compare_status() {
  local file level=none
  file=$(host_file "$dir" _STATUS.TXT)
  if [ -n "$file" ]; then level=$(tr -d '\r\n ' < "$file"); fi
  [ "$level" = "$1" ] || bad="$bad ERRORLEVEL $level, not $1;"
}

# compare_screen STDERR: adds to $bad when the lines on the screen, cleared before the program
# ran and read back after it (PROBE SCREEN, in _SCREEN.TXT), are not the lines of STDERR: what a
# program writes to standard error goes to the screen.
compare_screen() {
  local file
  file=$(host_file "$dir" _SCREEN.TXT)
  [ -n "$file" ] || { bad="$bad no screen;"; return 0; }
  screen_lines "$file" > "$dir/_screen.txt"
  printf '%s' "$1" | cmp -s - "$dir/_screen.txt" || bad="$bad the screen (standard error) differs;"
}

# The lines of a batch file that write the ERRORLEVEL of the command before them to file $1: a
# chain of IF ERRORLEVEL tests, which hold for the number given or more, tells the exact one.
level_lines() {
  local level
  for ((level = 255; level >= 0; level--)); do
    printf 'IF ERRORLEVEL %d GOTO L%d\r\n' "$level" "$level"
  done
  for ((level = 255; level >= 0; level--)); do
    printf ':L%d\r\nECHO %d> %s\r\nGOTO LEVEL\r\n' "$level" "$level" "$1"
  done
  printf ':LEVEL\r\n'
}

# Says whether case $1 went as expected ($bad empty), with the output it wrote when not.
# Runs the batch file $3 of case $1 in the folder $2; a DOSBox that does not end is the case's
# failure, counted here.
run_case() {
  bash "$dosbox_run" "$2" "$3" > /dev/null && return 0
  echo "$1: FAILED: DOSBox did not end" >&2
  failures=$((failures + 1))
  return 1
}

report() {
  if [ -n "$bad" ]; then
    echo "$1: FAILED:$bad" >&2
    echo "--- standard output:" >&2
    od -c "$dir/_OUT.TXT" | head -20 >&2
    failures=$((failures + 1))
  else
    echo "$1: ok"
  fi
}

# check NAME PROGRAM STDIN STATUS STDOUT STDERR [FILE=...]: makes the case's folder by prepare_NAME, runs
# PROGRAM (a program of the file `programs`, or the file name of a test build in $tools) there with
# STDIN as its standard input and the words of $args as its arguments, and compares the
# ERRORLEVEL, standard output and the screen, where standard error goes (see compare_screen). A
# STDIN or STDOUT of @EXAMPLE is the bytes of examples/EXAMPLE.
# Each FILE=@EXAMPLE must hold the bytes of examples/EXAMPLE, FILE=@/PATH those of the file PATH,
# FILE=@EXAMPLE:N its first N bytes, FILE=empty must be empty, FILE= must not exist, FILE=%puzzle
# must be a puzzle of the example picture (puzzle_fits); the files are those of the floppy when
# prepare_NAME made one.
check() {
  local name=$1 program=$2 stdin=$3 status=$4 out=$5 err=$6
  shift 6
  args='' floppy=''
  "prepare_$name"
  local exe
  exe=$(dos_name "$program")
  if [ -n "$exe" ]; then exe=$BIN_DIR/$exe; else exe=$tools/$program; fi
  if ! cp "$exe" "$tools/PROBE.EXE" "$dir/"; then
    echo "$name: FAILED: no $exe" >&2
    failures=$((failures + 1))
    return 0
  fi
  exe=$(basename "$exe")
  if [ "${stdin#@}" != "$stdin" ]; then cp "$examples_dir/${stdin#@}" "$dir/_IN.TXT"
  else printf '%s' "$stdin" > "$dir/_IN.TXT"; fi
  {
    if [ -n "$floppy" ]; then printf 'IMGMOUNT A C:\\FLOPPY.IMG -t floppy -fs fat\r\nA:\r\n'; fi
    printf 'CLS\r\nC:\\%s%s < C:\\_IN.TXT > C:\\_OUT.TXT\r\n' "$exe" "${args:+ $args}"
    level_lines 'C:\_STATUS.TXT'
    printf 'C:\r\nPROBE SCREEN > _SCREEN.TXT\r\n'
  } > "$dir/CASE.BAT"
  bad=
  run_case "$name" "$dir" CASE.BAT || return 0
  local files=$dir
  if [ -n "$floppy" ]; then
    files=$dir/A
    mkdir "$files"
    mcopy -i "$dir/FLOPPY.IMG" -n '::*' "$files/"
  fi
  compare_status "$status"
  compare_output "$out"
  compare_screen "$err"
  compare_files "$files" "$@"
  report "$name"
}

crlf=$'\r\n'
prompts=$'What is the puzzle file? \r\nWhat is the puzzle size? \r\n'
answers=$'picture.txt\r\n3\r\n'

group_examples() {
  prepare_arraycalc_example() { folder_with arraycalc/arraymap.in; }
  check arraycalc_example arraycalc "" 0 "" "" arraymap.out=@arraycalc/expected/arraymap.out
  prepare_tabexport_example() {
    folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN
  }
  check tabexport_example tabexport "" 0 "" "" DISPATCH.OUT=@tabexport/expected/DISPATCH.OUT \
    EXPORT.OUT=@tabexport/expected/EXPORT.OUT
  prepare_semigroup_example() { folder_with semigroup/semigrp.in; }
  check semigroup_example semigroup "" 0 "" "" semigrp.out=@semigroup/expected/semigrp.out
  prepare_cmpverdict_same() { folder_with; }
  check cmpverdict_same cmpverdict @cmpverdict/same.txt 0 "" ""
  prepare_cmpverdict_different() { folder_with; }
  check cmpverdict_different cmpverdict @cmpverdict/different.txt 1 "" ""
  prepare_puzzlegen_example() { folder_with puzzlegen/picture.txt; }
  # Its screen, the progress display, changes with the shuffle.
  check puzzlegen_example puzzlegen "$answers" 0 '*' "" puzzle.in=%puzzle
  # A clock that stands still: the same screen and puzzle file as puzzlegen_fixed_clock on Linux.
  prepare_puzzlegen_fixed_clock() { folder_with puzzlegen/picture.txt; }
  check puzzlegen_fixed_clock PUZFIXED.EXE "$answers" 0 @../dos/tests/expected/fixed_clock_screen.txt "" \
    puzzle.in=@../dos/tests/expected/fixed_clock_puzzle.in
}

group_stops() {
  prepare_arraycalc_no_input() { folder_with; }
  check arraycalc_no_input arraycalc "" 1 "" \
    $'arraycalc: arraymap.in: file not found (error 2)\n' arraymap.out=empty
  prepare_semigroup_no_input() { folder_with; }
  check semigroup_no_input semigroup "" 2 "Runtime error 002 at 0001:0001.$crlf" "" semigrp.out=
  # The folder named with DOS's separator: DOSBox says 2, file not found, for a path with "/".
  prepare_puzzlegen_no_folder() { folder_with puzzlegen/picture.txt; }
  check puzzlegen_no_folder puzzlegen $'nofolder\\picture.txt\r\n3\r\n' 3 \
    "${prompts}Runtime error 003 at 0001:0001.$crlf" "" puzzle.in=

  prepare_arraycalc_output_folder() { folder_with arraycalc/arraymap.in; mkdir "$dir/arraymap.out"; }
  check arraycalc_output_folder arraycalc "" 1 "" \
    $'arraycalc: arraymap.out: access denied (error 5)\n'
  prepare_semigroup_output_folder() { folder_with semigroup/semigrp.in; mkdir "$dir/semigrp.out"; }
  check semigroup_output_folder semigroup "" 5 "Runtime error 005 at 0001:0002.$crlf" ""
  prepare_tabexport_output_folder() {
    folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN
    mkdir "$dir/EXPORT.OUT"
  }
  check tabexport_output_folder tabexport "" 1 "" \
    $'tabexport: EXPORT.OUT: access denied (error 5)\n' DISPATCH.OUT=empty

  # The picture named is the puzzle file, by its own name or by a path to it: it is refused, and
  # left as it was.
  prepare_puzzlegen_picture_is_output() { folder_with puzzlegen/picture.txt=PUZZLE.IN; }
  check puzzlegen_picture_is_output puzzlegen $'puzzle.in\r\n3\r\n' 5 \
    "${prompts}Runtime error 005 at 0001:0002.$crlf" "" puzzle.in=@puzzlegen/picture.txt
  prepare_puzzlegen_picture_path_is_output() { folder_with puzzlegen/picture.txt=PUZZLE.IN; }
  check puzzlegen_picture_path_is_output puzzlegen $'./puzzle.in\r\n3\r\n' 5 \
    "${prompts}Runtime error 005 at 0001:0002.$crlf" "" puzzle.in=@puzzlegen/picture.txt

  # An argument is refused before any file is touched.
  prepare_arraycalc_argument() { folder_with arraycalc/arraymap.in; args=X; }
  check arraycalc_argument arraycalc "" 64 "" \
    "arraycalc: unexpected argument 'X' (the program takes none; see --help)"$'\n' arraymap.out=
}

# A full disk. DOSBox's FAT takes the first sector of a new file on a full disk and says it is
# written, and loses it: only an output of more than 512 bytes meets the full disk there, as it
# would on DOS at its first byte. So arraycalc reads a longer input here (664 bytes of output),
# and puzzlegen, with its clock fixed for the bytes of its screen, makes 6 x 6 pieces (607 bytes).
group_full() {
  prepare_arraycalc_full() { floppy_with 0 ../dos/tests/long_arraymap.in=ARRAYMAP.IN; }
  check arraycalc_full arraycalc "" 1 "" $'arraycalc: arraymap.out: disk full (error 101)\n' \
    arraymap.out=empty
  prepare_semigroup_full() { floppy_with 0 semigroup/semigrp.in; }
  check semigroup_full semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" "" semigrp.out=empty
  prepare_puzzlegen_full() { floppy_with 0 puzzlegen/picture.txt; }
  check puzzlegen_full PUZFIXED.EXE $'picture.txt\r\n6\r\n' 101 \
    @../dos/tests/expected/fixed_clock_6_full.out "" puzzle.in=empty
  # Room for one cluster of the 633 bytes: DOS writes what fits and says nothing; the program
  # stops with 101, and the bytes that fitted stay in the file.
  prepare_semigroup_full_kept() { floppy_with 512 semigroup/semigrp.in; }
  check semigroup_full_kept semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" "" \
    semigrp.out=@semigroup/expected/semigrp.out:512
}

# console NAME KEYS OUTPUT STATUS STDOUT SCREEN [FILE=...]: runs PUZFIXED.EXE in a folder holding
# the example picture as P.TXT, with standard input the console and KEYS (with the escapes of
# printf's %b: \033 Esc, \b Backspace, \r Enter, \003 Ctrl-C, \0 Ctrl-Break's key) put in the
# keyboard's buffer before it starts (PROBE KEYS), on a screen cleared before; or, when $keyboard
# is "type", served by PROBE TYPE as the program asks for them (\0375 INT 23h called as DOS calls
# it, \0376 no key at that look, \0377 Ctrl-Break pressed then). Standard output is
# _OUT.TXT when OUTPUT is "file", the screen when it is "screen". Compares the ERRORLEVEL,
# _OUT.TXT (with OUTPUT "file") and the files as check does, the screen read back after the run
# with the lines of SCREEN and the cursor below them (after the last, when SCREEN does not end
# with a line end), and that INT 1Bh and INT 23h lead where they led before the program ran.
console() {
  local name=$1 keys=$2 output=$3 status=$4 out=$5 screen=$6
  shift 6
  folder_with puzzlegen/picture.txt=P.TXT
  cp "$tools/PUZFIXED.EXE" "$tools/PROBE.EXE" "$dir/"
  printf '%b' "$keys" > "$dir/_KEYS.TXT"
  local run=PUZFIXED
  if [ "$keyboard" = type ]; then run='PROBE TYPE _KEYS.TXT PUZFIXED.EXE'; fi
  {
    printf 'PROBE VECTORS > _BEFORE.TXT\r\n'
    if [ "$keyboard" = buffer ]; then printf 'PROBE KEYS _KEYS.TXT\r\n'; fi
    printf 'CLS\r\n'
    if [ "$output" = screen ]; then printf '%s\r\n' "$run"; else printf '%s > _OUT.TXT\r\n' "$run"; fi
    level_lines _STATUS.TXT
    printf 'PROBE SCREEN > _SCREEN.TXT\r\nPROBE VECTORS > _AFTER.TXT\r\n'
  } > "$dir/CONSOLE.BAT"
  bad=
  run_case "$name" "$dir" CONSOLE.BAT || return 0
  compare_status "$status"
  if [ "$output" = file ]; then compare_output "$out"; fi
  # SCREEN without its last line end: the cursor stays at the end of its last line.
  local cursor expected lines
  lines=$(printf '%s' "$screen" | grep -c '' || true)
  if [ -z "$screen" ] || [ "${screen%$'\n'}" != "$screen" ]; then
    compare_screen "$screen"
    expected="cursor 1 $((lines + 1))"
  else
    compare_screen "$screen"$'\n'
    local last=${screen##*$'\n'}
    expected="cursor $((${#last} + 1)) $lines"
  fi
  cursor=$(tail -n 1 "$(host_file "$dir" _SCREEN.TXT)" | tr -d '\r')
  [ "$cursor" = "$expected" ] || bad="$bad the $cursor, not $expected;"
  cmp -s "$(host_file "$dir" _BEFORE.TXT)" "$(host_file "$dir" _AFTER.TXT)" ||
    bad="$bad the break vectors are not put back;"
  compare_files "$dir" "$@"
  report "$name"
}

# puzzlegen at the console, its keys typed into the keyboard's buffer, which holds 15. The screen
# is the console whatever standard output is; the run-time stop goes to standard output.
group_console() {
  local progress='Generating puzzle:  row 3    col 3'
  keyboard="buffer"
  # Typed answers, with an Esc and a Backspace, give the puzzle file of the piped dialogue (the
  # clock is fixed); the screen ends with the progress display's last state.
  console console_answers 'Q\033P.TXX\bT\r3\r' file 0 "" "$progress"$'\n' \
    puzzle.in=@../dos/tests/expected/fixed_clock_puzzle.in
  console console_answers_on_screen 'P.TXT\r3\r' screen 0 "" "$progress"$'\n' \
    puzzle.in=@../dos/tests/expected/fixed_clock_puzzle.in
  # What the editing shows, and the break: Ctrl-C, and the key that Ctrl-Break leaves, write "^C"
  # and a line end, and end with 255.
  console console_ctrl_c 'Q\033P.TXX\bT\003' file 255 "" $'What is the puzzle file? P.TXT^C\n' \
    puzzle.in=
  console console_ctrl_break 'P\0' file 255 "" $'What is the puzzle file? P^C\n' puzzle.in=
  # A run-time stop after the screen is cleared: in the file, or on the screen.
  console console_stop 'NO.TXT\r3\r' file 2 "Runtime error 002 at 0001:0001.$crlf" "" puzzle.in=
  console console_stop_on_screen 'NO.TXT\r3\r' screen 2 "" \
    $'Runtime error 002 at 0001:0001.\n' puzzle.in=

  # More keys than the buffer holds, served as the program asks for them.
  keyboard="type"
  local x130 bs126
  x130=$(printf 'x%.0s' $(seq 130))
  bs126=$(printf '\\b%.0s' $(seq 126))
  # A line keeps 126 characters and refuses the rest; then Ctrl-C. The screen is 80 wide.
  console console_126_characters "$x130"'\003' file 255 "" \
    "What is the puzzle file? $(printf 'x%.0s' $(seq 55))"$'\n'"$(printf 'x%.0s' $(seq 71))^C"$'\n' \
    puzzle.in=
  # 126 Backspaces leave nothing of the 130 characters typed.
  console console_126_erased "$x130$bs126"'P.TXT\r3\r' file 0 "" "$progress"$'\n' \
    puzzle.in=@../dos/tests/expected/fixed_clock_puzzle.in
  # Ctrl-Break pressed: the keyboard interrupt calls INT 1Bh, and no key is left. While the line
  # is typed; and while the progress display draws, at the fourth look for the break key after
  # the answers (the clear after the dialogue, the display's own clear, its move to the title, its
  # move to the row's number): "^C" stands after the title, and puzzle.in is still empty.
  console console_break_interrupt 'P\0377' file 255 "" $'What is the puzzle file? P^C\n' \
    puzzle.in=
  console console_break_drawing 'P.TXT\r3\r\0376\0376\0376\0377' file 255 "" \
    $'Generating puzzle:  row      col  ^C\n' puzzle.in=empty
  # DOS has seen the break and calls INT 23h, after writing "^C" itself (which PROBE does not).
  console console_break_by_dos 'P\0375' file 255 "" 'What is the puzzle file? P' puzzle.in=
}

# verdicts.bat tests the ERRORLEVEL of cmpverdict on the two stored reports of FC, and of an
# argument, and writes what it saw to VERDICTS.TXT.
group_batch() {
  folder_with ../dos/tests/verdicts.bat=VERDICTS.BAT cmpverdict/same.txt=SAME.TXT \
    cmpverdict/different.txt=DIFFER.TXT
  cp "$BIN_DIR/$(dos_name cmpverdict)" "$dir/"
  local seen=
  if ! bash "$dosbox_run" "$dir" "VERDICTS.BAT $(dos_name cmpverdict)" > /dev/null; then
    seen="no run"
  elif [ -z "$(host_file "$dir" VERDICTS.TXT)" ]; then
    seen="no VERDICTS.TXT"
  else
    seen=$(tr -d '\r' < "$(host_file "$dir" VERDICTS.TXT)")
  fi
  if [ "$seen" = "SAME.TXT 0, DIFFER.TXT 1, an argument 64" ]; then
    echo "verdicts.bat: ok"
  else
    echo "verdicts.bat: FAILED: $seen" >&2
    failures=$((failures + 1))
  fi
}

# Sourced (check_replaced.sh), the script only gives its machinery.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(examples stops full batch console)
for group in "${groups[@]}"; do "group_$group"; done
exit "$((failures > 0))"
