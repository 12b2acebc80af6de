#!/usr/bin/env bash
# Runs the DOS programs in DOSBox and compares what each did with the bytes the Linux programs
# give (the tables of examples/*/expected and of examples/windows/check_stops.sh): every example;
# the stops of the file services: a missing file or folder, an output that is a folder, a full
# disk (a FAT floppy image, with the bytes that fitted kept); the refusal of a puzzle file that
# is the picture; an argument (64); puzzlegen's dialogue piped in, byte for byte with a fixed
# clock (PUZFIXED.EXE); and the exit statuses as a batch file sees them (verdicts.bat). Each run
# is one start of DOSBox (dos/dosbox_run.sh), with standard input always from a file, so that no
# program waits for the keyboard.
#
#   BIN_DIR=build/dos bash examples/dos/check_dosbox.sh [GROUP]
#
# GROUP is one of examples, stops, full, batch; all of them without it. DOSBox cannot redirect
# standard error (2>), so what a program writes there goes to its screen and is not compared.
# The files that a DOS program creates appear upper-case on the host; they are found whatever
# their case.
# The groups and the cases' preparations are called by name.
# shellcheck disable=SC2317
set -eu
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
dosbox_run=$examples_dir/../dos/dosbox_run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The DOS file name of program $1: the second word of its line in the file `programs`, and .EXE.
dos_name() {
  awk -v name="$1" '$1 == name { print $2 ".EXE" }' "$examples_dir/../programs"
}

# The file in folder $1 named $2 whatever the case of its letters, or nothing.
host_file() {
  find "$1" -maxdepth 1 -iname "$2" -print -quit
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
# holding the named example files and a filler that leaves $1 bytes free; the program then runs
# on drive A:, from C:.
floppy_with() {
  local free=$1 f
  shift
  folder_with
  mkfs.fat -C -s 1 "$dir/FLOPPY.IMG" 160 > /dev/null
  for f in "$@"; do mcopy -i "$dir/FLOPPY.IMG" "$examples_dir/$f" "::$(basename "$f")"; done
  local left
  left=$(mdir -i "$dir/FLOPPY.IMG" :: | awk '/bytes free/ { gsub(/[^0-9]/, ""); print }')
  head -c "$((left - free))" /dev/zero > "$work/filler"
  mcopy -i "$dir/FLOPPY.IMG" "$work/filler" ::FILLER
  floppy=yes
}

# check NAME PROGRAM STDIN STATUS STDOUT [FILE=...]: makes the case's folder by prepare_NAME, runs
# PROGRAM (a program of the file `programs`, or the file name of a test build) there with
# STDIN as its standard input and the words of $args as its arguments, and compares the
# ERRORLEVEL and standard output. A STDIN or STDOUT of @EXAMPLE is the bytes of examples/EXAMPLE.
# Each FILE=@EXAMPLE must hold the bytes of examples/EXAMPLE, FILE=@EXAMPLE:N its first N bytes,
# FILE=empty must be empty, FILE= must not exist, FILE=%puzzle must be a puzzle of the example
# picture (puzzle_fits); the files are those of the floppy when prepare_NAME made one.
check() {
  local name=$1 program=$2 stdin=$3 status=$4 out=$5
  shift 5
  args='' floppy=''
  "prepare_$name"
  local exe
  exe=$(dos_name "$program")
  exe=${exe:-$program}
  if ! cp "$BIN_DIR/$exe" "$dir/"; then
    echo "$name: FAILED: no $exe in $BIN_DIR" >&2
    failures=$((failures + 1))
    return 0
  fi
  if [ "${stdin#@}" != "$stdin" ]; then cp "$examples_dir/${stdin#@}" "$dir/_IN.TXT"
  else printf '%s' "$stdin" > "$dir/_IN.TXT"; fi
  local command="$exe${args:+ $args} < _IN.TXT > _OUT.TXT" files=$dir
  if [ -n "$floppy" ]; then
    printf 'IMGMOUNT A C:\\FLOPPY.IMG -t floppy -fs fat\r\nA:\r\n' > "$dir/FLOPPY.BAT"
    printf 'C:\\%s%s < C:\\_IN.TXT > C:\\_OUT.TXT\r\nC:\r\n' "$exe" "${args:+ $args}" \
      >> "$dir/FLOPPY.BAT"
    command=FLOPPY.BAT
  fi
  local level bad=
  if ! level=$(bash "$dosbox_run" "$dir" "$command"); then
    echo "$name: FAILED: no ERRORLEVEL from DOSBox" >&2
    failures=$((failures + 1))
    return 0
  fi
  if [ -n "$floppy" ]; then
    files=$dir/A
    mkdir "$files"
    mcopy -i "$dir/FLOPPY.IMG" -n '::*' "$files/"
  fi
  [ "$level" -eq "$status" ] || bad="$bad ERRORLEVEL $level, not $status;"
  if [ "${out#@}" != "$out" ]; then
    cmp -s "$examples_dir/${out#@}" "$dir/_OUT.TXT" || bad="$bad standard output differs;"
  else
    printf '%s' "$out" | cmp -s - "$dir/_OUT.TXT" || bad="$bad standard output differs;"
  fi
  local expected file content example path
  for expected in "$@"; do
    file=${expected%%=*}
    content=${expected#*=}
    path=$(host_file "$files" "$file")
    if [ -z "$content" ]; then
      [ -z "$path" ] || bad="$bad $file exists;"
    elif [ -z "$path" ]; then
      bad="$bad $file is missing;"
    elif [ "$content" = empty ]; then
      [ ! -s "$path" ] || bad="$bad $file is not empty;"
    elif [ "$content" = %puzzle ]; then
      (cd "$files" && puzzle_fits "$path") || bad="$bad $file is no puzzle of the picture;"
    elif [ "${content%:*}" != "$content" ]; then
      example=${content#@}
      head -c "${content##*:}" "$examples_dir/${example%:*}" | cmp -s - "$path" ||
        bad="$bad $file differs;"
    else
      cmp -s "$examples_dir/${content#@}" "$path" || bad="$bad $file differs;"
    fi
  done
  if [ -n "$bad" ]; then
    echo "$name: FAILED:$bad" >&2
    echo "--- standard output:" >&2
    od -c "$dir/_OUT.TXT" | head -20 >&2
    failures=$((failures + 1))
  else
    echo "$name: ok"
  fi
}

crlf=$'\r\n'
prompts=$'What is the puzzle file? \r\nWhat is the puzzle size? \r\n'
answers=$'picture.txt\r\n3\r\n'

group_examples() {
  prepare_arraycalc_example() { folder_with arraycalc/arraymap.in; }
  check arraycalc_example arraycalc "" 0 "" arraymap.out=@arraycalc/expected/arraymap.out
  prepare_tabexport_example() { folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN; }
  check tabexport_example tabexport "" 0 "" DISPATCH.OUT=@tabexport/expected/DISPATCH.OUT \
    EXPORT.OUT=@tabexport/expected/EXPORT.OUT
  prepare_semigroup_example() { folder_with semigroup/semigrp.in; }
  check semigroup_example semigroup "" 0 "" semigrp.out=@semigroup/expected/semigrp.out
  prepare_cmpverdict_same() { folder_with; }
  check cmpverdict_same cmpverdict @cmpverdict/same.txt 0 ""
  prepare_cmpverdict_different() { folder_with; }
  check cmpverdict_different cmpverdict @cmpverdict/different.txt 1 ""
  prepare_puzzlegen_example() { folder_with puzzlegen/picture.txt; }
  check puzzlegen_example puzzlegen "$answers" 0 "" puzzle.in=%puzzle
  # A clock that stands still: the same screen and puzzle file as puzzlegen_fixed_clock on Linux.
  prepare_puzzlegen_fixed_clock() { folder_with puzzlegen/picture.txt; }
  check puzzlegen_fixed_clock PUZFIXED.EXE "$answers" 0 @dos/expected/fixed_clock_screen.txt \
    puzzle.in=@dos/expected/fixed_clock_puzzle.in
}

group_stops() {
  prepare_arraycalc_no_input() { folder_with; }
  check arraycalc_no_input arraycalc "" 1 "" arraymap.out=empty
  prepare_semigroup_no_input() { folder_with; }
  check semigroup_no_input semigroup "" 2 "Runtime error 002 at 0001:0001.$crlf" semigrp.out=
  prepare_puzzlegen_no_folder() { folder_with puzzlegen/picture.txt; }
  check puzzlegen_no_folder puzzlegen $'nofolder/picture.txt\r\n3\r\n' 3 \
    "${prompts}Runtime error 003 at 0001:0001.$crlf" puzzle.in=

  prepare_arraycalc_output_folder() { folder_with arraycalc/arraymap.in; mkdir "$dir/arraymap.out"; }
  check arraycalc_output_folder arraycalc "" 1 ""
  prepare_semigroup_output_folder() { folder_with semigroup/semigrp.in; mkdir "$dir/semigrp.out"; }
  check semigroup_output_folder semigroup "" 5 "Runtime error 005 at 0001:0002.$crlf"
  prepare_tabexport_output_folder() {
    folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN
    mkdir "$dir/EXPORT.OUT"
  }
  check tabexport_output_folder tabexport "" 1 "" DISPATCH.OUT=empty

  # The picture named is the puzzle file, by its own name or by a path to it: it is refused, and
  # left as it was.
  prepare_puzzlegen_picture_is_output() { folder_with puzzlegen/picture.txt=PUZZLE.IN; }
  check puzzlegen_picture_is_output puzzlegen $'puzzle.in\r\n3\r\n' 5 \
    "${prompts}Runtime error 005 at 0001:0002.$crlf" puzzle.in=@puzzlegen/picture.txt
  prepare_puzzlegen_picture_path_is_output() { folder_with puzzlegen/picture.txt=PUZZLE.IN; }
  check puzzlegen_picture_path_is_output puzzlegen $'./puzzle.in\r\n3\r\n' 5 \
    "${prompts}Runtime error 005 at 0001:0002.$crlf" puzzle.in=@puzzlegen/picture.txt

  # An argument is refused before any file is touched.
  prepare_arraycalc_argument() { folder_with arraycalc/arraymap.in; args=X; }
  check arraycalc_argument arraycalc "" 64 "" arraymap.out=
}

group_full() {
  prepare_arraycalc_full() { floppy_with 0 arraycalc/arraymap.in; }
  check arraycalc_full arraycalc "" 1 "" arraymap.out=empty
  prepare_semigroup_full() { floppy_with 0 semigroup/semigrp.in; }
  check semigroup_full semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" semigrp.out=empty
  prepare_puzzlegen_full() { floppy_with 0 puzzlegen/picture.txt; }
  check puzzlegen_full puzzlegen "$answers" 101 @windows/expected/puzzlegen_full.out \
    puzzle.in=empty
  # Room for one cluster of the 633 bytes: DOS writes what fits and says nothing; the program
  # stops with 101, and the bytes that fitted stay in the file.
  prepare_semigroup_full_kept() { floppy_with 512 semigroup/semigrp.in; }
  check semigroup_full_kept semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" \
    semigrp.out=@semigroup/expected/semigrp.out:512
}

# verdicts.bat tests the ERRORLEVEL of cmpverdict on the two stored reports of FC, and of an
# argument, and writes what it saw to VERDICTS.TXT.
group_batch() {
  folder_with dos/verdicts.bat=VERDICTS.BAT cmpverdict/same.txt=SAME.TXT \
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

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(examples stops full batch)
for group in "${groups[@]}"; do "group_$group"; done
exit "$((failures > 0))"
