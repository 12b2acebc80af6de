#!/usr/bin/env bash
# Runs every program into the failures of the file services (a missing file, a missing folder, an
# output that is a folder, a full disk, and on POSIX the file-size limit) and into the refusal of an output that is an input, and
# compares the exit status, standard output, standard error and the files left with the bytes
# below. The same table holds on Linux and on Windows: the Linux build runs it in its tests, the
# Windows build under Wine, with RUN naming the command that runs a Windows program.
#
#   BIN_DIR=build/default bash common/testing/check_stops.sh
#   RUN=build/windows/wine_run.sh BIN_DIR=build/windows bash common/testing/check_stops.sh
#
# The full disk is a 64 KiB tmpfs mounted for the run; without the right to mount one (root),
# those cases are skipped and the script ends with status 77 once the others have passed.
set -eu
: "${BIN_DIR:?BIN_DIR must name the build folder}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
examples_dir=$(cd "$(dirname "$0")/../../examples" && pwd)
# shellcheck source=expected_files.sh
source "$(dirname "$0")/expected_files.sh"
RUN=${RUN:-}
run=()
if [ -n "$RUN" ]; then run=("$(cd "$(dirname "$RUN")" && pwd)/$(basename "$RUN")"); fi
scratch=$(mktemp -d)
full=$scratch/full
cleanup() {
  if mountpoint -q "$full"; then umount "$full"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
skipped=0
limit=()

program() {
  if [ -f "$BIN_DIR/$1/$1.exe" ]; then echo "$BIN_DIR/$1/$1.exe"; else echo "$BIN_DIR/$1/$1"; fi
}

# A folder on a file system that is full, with the named example files, or nothing when no file
# system can be mounted.
full_folder() {
  mkdir -p "$full"
  mountpoint -q "$full" || mount -t tmpfs -o size=64k tmpfs "$full" 2> /dev/null || return 1
  rm -rf "${full:?}"/*
  mkdir "$full/work"
  for f in "$@"; do cp "$examples_dir/$f" "$full/work/"; done
  dd if=/dev/zero of="$full/filler" bs=4096 2> /dev/null || true
  echo "$full/work"
}

# check NAME PROGRAM STDIN STATUS STDOUT STDERR [FILE=...]: runs PROGRAM in the
# folder made by prepare_NAME with STDIN as its standard input, and compares what it did; a
# STDOUT of @EXAMPLE is the bytes of examples/EXAMPLE. Each FILE=@EXAMPLE must hold the bytes of
# examples/EXAMPLE, a FILE=@EXAMPLE:N its first N bytes, a FILE=empty
# must be empty, a FILE= must not exist. The array `limit` is put before the program.
check() {
  local name=$1 program_name=$2 stdin=$3 status=$4 out=$5 err=$6
  shift 6
  local dir
  if ! dir=$("prepare_$name"); then
    echo "$name: skipped (no file system to fill: mounting a tmpfs needs root)"
    skipped=$((skipped + 1))
    return 0
  fi
  local got=0
  if [ ${#limit[@]} -eq 0 ]; then
    (cd "$dir" && printf '%s' "$stdin" | "${run[@]}" "$(program "$program_name")" \
      > "$scratch/out" 2> "$scratch/err") || got=$?
  else
    # Standard output and error go through pipes, which the file-size limit does not cut.
    local err_pid
    rm -f "$scratch/err_pipe"
    mkfifo "$scratch/err_pipe"
    cat "$scratch/err_pipe" > "$scratch/err" &
    err_pid=$!
    (cd "$dir" && printf '%s' "$stdin" | "${limit[@]}" "$(program "$program_name")" \
      2> "$scratch/err_pipe" | cat > "$scratch/out"; exit "${PIPESTATUS[1]}") || got=$?
    wait "$err_pid"
  fi
  local bad=
  [ "$got" -eq "$status" ] || bad="$bad exit status $got, not $status;"
  if [ "${out#@}" != "$out" ]; then
    cmp -s "$examples_dir/${out#@}" "$scratch/out" || bad="$bad standard output differs;"
  else
    printf '%s' "$out" | cmp -s - "$scratch/out" || bad="$bad standard output differs;"
  fi
  printf '%s' "$err" | cmp -s - "$scratch/err" || bad="$bad standard error differs;"
  local expected file content
  for expected in "$@"; do
    file=${expected%%=*}
    content=${expected#*=}
    if [ -z "$content" ]; then
      [ ! -e "$dir/$file" ] || bad="$bad $file exists;"
    elif [ ! -f "$dir/$file" ]; then
      bad="$bad $file is missing;"
    else
      expect_content "$file" "$dir/$file" "$content"
    fi
  done
  if [ -n "$bad" ]; then
    echo "$name: FAILED:$bad" >&2
    echo "--- standard output:" >&2
    od -c "$scratch/out" | head -20 >&2
    echo "--- standard error:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "$name: ok"
  fi
}

# A fresh empty folder, with the named example files copied in.
folder_with() {
  local dir
  dir=$(mktemp -d -p "$scratch")
  for f in "$@"; do cp "$examples_dir/$f" "$dir/"; done
  echo "$dir"
}

crlf=$'\r\n'
picture_prompt=$'What is the puzzle file? \r\n'
size_prompt=$'What is the puzzle size? \r\n'

prepare_arraycalc_no_input() { folder_with; }
check arraycalc_no_input arraycalc "" 1 "" \
  $'arraycalc: arraymap.in: file not found (error 2)\n'

prepare_semigroup_no_input() { folder_with; }
check semigroup_no_input semigroup "" 2 "Runtime error 002 at 0001:0001.$crlf" "" semigrp.out=

prepare_puzzlegen_no_folder() { folder_with puzzlegen/picture.txt; }
check puzzlegen_no_folder puzzlegen $'nofolder/picture.txt\r\n3\r\n' 3 \
  "${picture_prompt}${size_prompt}Runtime error 003 at 0001:0001.$crlf" "" puzzle.in=

prepare_arraycalc_output_folder() {
  local dir
  dir=$(folder_with arraycalc/arraymap.in)
  mkdir "$dir/arraymap.out"
  echo "$dir"
}
check arraycalc_output_folder arraycalc "" 1 "" \
  $'arraycalc: arraymap.out: access denied (error 5)\n'

prepare_semigroup_output_folder() {
  local dir
  dir=$(folder_with semigroup/semigrp.in)
  mkdir "$dir/semigrp.out"
  echo "$dir"
}
check semigroup_output_folder semigroup "" 5 "Runtime error 005 at 0001:0002.$crlf" ""

prepare_tabexport_output_folder() {
  local dir
  dir=$(folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN)
  mkdir "$dir/EXPORT.OUT"
  echo "$dir"
}
check tabexport_output_folder tabexport "" 1 "" \
  $'tabexport: EXPORT.OUT: access denied (error 5)\n' DISPATCH.OUT=empty

prepare_arraycalc_full() { full_folder arraycalc/arraymap.in; }
check arraycalc_full arraycalc "" 1 "" \
  $'arraycalc: arraymap.out: disk full (error 101)\n' arraymap.out=empty
prepare_semigroup_full() { full_folder semigroup/semigrp.in; }
check semigroup_full semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" "" \
  semigrp.out=empty
prepare_puzzlegen_full() { full_folder puzzlegen/picture.txt; }
check puzzlegen_full puzzlegen $'picture.txt\r\n3\r\n' 101 @../common/testing/expected/puzzlegen_full.out "" \
  puzzle.in=empty

# An output that is an input by another name (a hard link) is refused before it is emptied.
prepare_arraycalc_same_file() {
  local dir
  dir=$(folder_with arraycalc/arraymap.in)
  ln "$dir/arraymap.in" "$dir/arraymap.out"
  echo "$dir"
}
check arraycalc_same_file arraycalc "" 1 "" \
  $'arraycalc: arraymap.out: is the same file as the input arraymap.in\n' \
  arraymap.out=@arraycalc/arraymap.in

prepare_semigroup_same_file() {
  local dir
  dir=$(folder_with semigroup/semigrp.in)
  ln "$dir/semigrp.in" "$dir/semigrp.out"
  echo "$dir"
}
check semigroup_same_file semigroup "" 5 "Runtime error 005 at 0001:0002.$crlf" "" \
  semigrp.out=@semigroup/semigrp.in

# A write past the file-size limit is error 101 like a full disk, with everything written before
# it in the file (the limit of POSIX systems; Windows has none).
if [ -z "$RUN" ]; then
  prepare_arraycalc_size_limit() { folder_with arraycalc/arraymap.in; }
  limit=(prlimit --fsize=20)
  check arraycalc_size_limit arraycalc "" 1 "" \
    $'arraycalc: arraymap.out: disk full (error 101)\n' \
    arraymap.out=@arraycalc/expected/arraymap.out:20
  prepare_tabexport_size_limit() {
    folder_with tabexport/TABLES.IN tabexport/DESCRIBE.IN tabexport/DISPATCH.IN
  }
  limit=(prlimit --fsize=80)
  check tabexport_size_limit tabexport "" 1 "" \
    $'tabexport: DISPATCH.OUT: disk full (error 101)\n' \
    DISPATCH.OUT=@tabexport/expected/DISPATCH.OUT:80 EXPORT.OUT=@tabexport/expected/EXPORT.OUT
  prepare_semigroup_size_limit() { folder_with semigroup/semigrp.in; }
  limit=(prlimit --fsize=100)
  check semigroup_size_limit semigroup "" 101 "Runtime error 101 at 0001:0004.$crlf" "" \
    semigrp.out=@semigroup/expected/semigrp.out:100
  prepare_puzzlegen_size_limit() { folder_with puzzlegen/picture.txt; }
  limit=(prlimit --fsize=3)  # inside the header line, the same for every shuffle
  check puzzlegen_size_limit puzzlegen $'picture.txt\r\n3\r\n' 101 \
    @../common/testing/expected/puzzlegen_full.out "" puzzle.in=@puzzlegen/expected/pieces.txt:3
  limit=()
fi

if [ "$failures" -gt 0 ]; then exit 1; fi
if [ "$skipped" -gt 0 ]; then exit 77; fi
