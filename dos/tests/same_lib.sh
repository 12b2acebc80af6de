#!/usr/bin/env bash
# shellcheck shell=bash
# Shared by the scripts that hold the DOS programs to the Linux ones on the same inputs
# (check_same.sh, check_limits.sh): add_case runs the Linux program on a case at once and adds
# the case to one batch file, run_cases runs that batch file in one DOSBox session, every case in
# a folder of its own, and compares what the two builds gave: every file written, standard output,
# the exit status and standard error (on DOS, the screen read back by PROBE.EXE). It prints the
# cases that differ and fails when one does.
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the Linux build folder}"
: "${DOS_DIR:?DOS_DIR must name the DOS build folder}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
DOS_DIR=$(cd "$DOS_DIR" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$here/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/dos"
: > "$work/empty"

# shellcheck source=screen_lib.sh
source "$here/screen_lib.sh"

# Each program's DOS name, from the file `programs`.
declare -A dos_name=()
while read -r linux_name dos; do
  if [ -n "$linux_name" ]; then dos_name[$linux_name]=$dos; fi
done < "$top/programs"

# The test builds that cases may run besides the programs: their Linux and their DOS file.
declare -A linux_test_build=([puzzlegen_fixed_clock]=dos/tests/puzzlegen_fixed_clock)
declare -A dos_test_build=([puzzlegen_fixed_clock]=dos/tests/PUZFIXED.EXE)

# The lines of a batch file that write the ERRORLEVEL of the command before them to _STATUS.TXT.
level_lines() {
  local level
  for ((level = 255; level >= 0; level--)); do
    printf 'IF ERRORLEVEL %d GOTO %s_%d\r\n' "$level" "$1" "$level"
  done
  for ((level = 255; level >= 0; level--)); do
    printf ':%s_%d\r\nECHO %d> _STATUS.TXT\r\nGOTO %s\r\n' "$1" "$level" "$level" "$1"
  done
  printf ':%s\r\n' "$1"
}

# add_case PROGRAM STDIN-FILE [FILE...]: a case with the given input files (copied under their
# own names) and standard input, run by both builds; PROGRAM is a program of the file `programs`
# or a test build named above. With EXPECT=STATUS:STDERR in the environment the DOS program must
# instead give that exit status and standard error, with its standard output and every file it
# made empty. LABEL in the environment names the case where it differs.
cases=0
add_case() {
  local program=$1 stdin=$2 name=C$cases linux exe
  shift 2
  linux=$work/linux/$name
  mkdir -p "$linux" "$work/dos/$name"
  for file in "$@"; do
    cp "$file" "$linux/"
    cp "$file" "$work/dos/$name/"
  done
  cp "$stdin" "$work/dos/$name/_IN.TXT"
  echo "$program${LABEL:+ ($LABEL)}" > "$work/linux/$name.program"
  if [ -n "${dos_test_build[$program]:-}" ]; then
    exe=${dos_test_build[$program]}
    cp "$DOS_DIR/$exe" "$work/dos/"
    exe=$(basename "$exe")
  else
    exe=${dos_name[$program]:-}.EXE
  fi
  local status=0
  if [ -n "${EXPECT:-}" ]; then
    : > "$work/linux/$name.expect"
    echo "${EXPECT%%:*}" > "$work/linux/$name.status"
    printf '%s\n' "${EXPECT#*:}" > "$work/linux/$name.err"
    : > "$work/linux/$name.out"
  else
    local run=$BIN_DIR/$program/$program
    if [ -n "${linux_test_build[$program]:-}" ]; then run=$BIN_DIR/${linux_test_build[$program]}; fi
    (cd "$linux" && "$run" < "$stdin" > "$work/linux/$name.out" 2> "$work/linux/$name.err") ||
      status=$?
    echo "$status" > "$work/linux/$name.status"
  fi
  {
    printf 'CD \\%s\r\nCLS\r\nC:\\%s < _IN.TXT > _OUT.TXT\r\n' "$name" "$exe"
    level_lines "$name"
    printf 'C:\\PROBE.EXE SCREEN > _SCREEN.TXT\r\n'
  } >> "$work/dos/ALL.BAT"
  cases=$((cases + 1))
}

# Runs every case added in DOSBox and compares.
run_cases() {
  printf 'CD \\\r\n' >> "$work/dos/ALL.BAT"
  local name
  for name in "${dos_name[@]}"; do
    if [ -f "$DOS_DIR/$name.EXE" ]; then cp "$DOS_DIR/$name.EXE" "$work/dos/"; fi
  done
  cp "$DOS_DIR/dos/tests/PROBE.EXE" "$work/dos/"
  DOSBOX_TIMEOUT=600 "$here/dosbox_run.sh" "$work/dos" ALL.BAT > /dev/null

  local failures=0 i linux dos bad program status screen file base theirs ours
  for ((i = 0; i < cases; i++)); do
    name=C$i linux=$work/linux/C$i dos=$work/dos/C$i bad=
    program=$(cat "$linux.program")
    status=$(host_file "$dos" _STATUS.TXT)
    [ -n "$status" ] && [ "$(tr -d '\r\n ' < "$status")" = "$(cat "$linux.status")" ] \
      || bad="$bad exit status;"
    cmp -s "$linux.out" "$(host_file "$dos" _OUT.TXT)" || bad="$bad standard output;"
    # Standard error as the screen shows it: lines of at most 80 columns, without trailing blanks
    # and the blank lines after the last; the screen's last line is the cursor's.
    fold -w 80 "$linux.err" | sed 's/ *$//' > "$work/err"
    screen=$(host_file "$dos" _SCREEN.TXT)
    screen_lines "$screen" > "$work/screen"
    cmp -s "$work/err" "$work/screen" || bad="$bad standard error;"
    for file in "$linux"/* "$dos"/*; do
      [ -e "$file" ] || continue
      base=$(basename "$file")
      case $base in _* | *.EXE) continue ;; esac
      theirs=$(host_file "$linux" "$base") ours=$(host_file "$dos" "$base")
      if [ "$file" = "$ours" ] && [ -n "$theirs" ]; then
        continue  # compared already, as the Linux build's file
      elif [ -z "$theirs" ] && [ -f "$linux.expect" ] && [ ! -s "$ours" ]; then
        continue
      elif [ -z "$theirs" ] || [ -z "$ours" ]; then
        bad="$bad $base written by one build only;"
      elif ! cmp -s "$theirs" "$ours"; then
        bad="$bad $base;"
      fi
    done
    if [ -n "$bad" ]; then
      echo "$program case $name differs:$bad" >&2
      failures=$((failures + 1))
    fi
  done
  echo "$cases cases, $failures differ"
  [ "$failures" -eq 0 ]
}
