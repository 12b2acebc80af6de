#!/usr/bin/env bash
# puzzlegen.exe at a console under Wine: each case starts it in a tmux pane of its own (80 x 25),
# types keys into the pane and reads back what the pane shows: the edited answers (Backspace,
# Esc, Enter, at most 126 characters), the progress display with the cursor below it, and
# Ctrl-C, which writes ^C and ends the program with status 255. With console_mode_probe.exe, a
# batch line shows the console's modes before and after a run that ends at a run-time stop: the
# same. With standard output taken into a file at the console, the dialogue and the display are
# in the pane all the same and the file gets nothing but a run-time stop. A last case pipes the
# answers in and takes the screen into a file: the bytes the Linux build writes.
#
# Usage: bash puzzlegen/testing/wine_console_check.sh PATH/TO/puzzlegen.exe [PATH/TO/console_mode_probe.exe]
# Needs wine and tmux; Wine's own prefix (WINEPREFIX, or ~/.wine) is used and made if missing.
set -euo pipefail

exe=$(realpath "$1")
probe=${2:+$(realpath "$2")}
socket="puzzlegen-console-$$"
scratch=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
export WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || true  # makes the prefix, so the first case does not wait for it

failures=0
fail() {
  echo "wine console: $case_name: $*" >&2
  tmux -L "$socket" capture-pane -t "$case_name" -p | sed 's/^/  | /' >&2
  failures=$((failures + 1))
}

# Row N (from 1) of the pane, without trailing blanks.
row() { tmux -L "$socket" capture-pane -t "$case_name" -p | sed -n "$1p" | sed 's/ *$//'; }

# Waits until the pane shows `text` (a fixed string; the pane shows no trailing blanks); fails
# the case after 30 seconds.
wait_for() {
  for _ in $(seq 300); do
    tmux -L "$socket" capture-pane -t "$case_name" -p | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the pane never showed \"$1\""
  return 1
}

keys() {
  tmux -L "$socket" send-keys -t "$case_name" "$@"
  sleep 0.3
}

# Starts the program, or the command given after the case's name, in a fresh folder holding
# pic.txt, in a pane of its own.
start() {
  case_name=$1
  local command=${2:-"wine '$exe'"}
  folder="$scratch/$case_name"
  mkdir "$folder"
  printf 'ABCD\r\nEFGH\r\n' > "$folder/pic.txt"
  tmux -L "$socket" new-session -d -s "$case_name" -x 80 -y 25 -c "$folder" \
    "$command; echo \"status \$?\"; sleep 600"
  wait_for "What is the puzzle file?"
}

expect_row() {
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || fail "row $1 is \"$got\", not \"$2\""
}

edited() {
  start edited || return 0
  keys "abc"
  keys Escape
  keys "pxx" BSpace BSpace "ic.tq" C-h "xt"
  expect_row 1 "What is the puzzle file? pic.txt"
  keys Enter
  wait_for "What is the puzzle size?" || return 0
  keys "9" BSpace "2" Enter
  wait_for "status " || return 0
  expect_row 1 "Generating puzzle:  row 2    col 2"
  expect_row 2 "status 0"
  cmp -s <(head -c 7 "$folder/puzzle.in") <(printf '2 1 2\r\n') || fail "puzzle.in begins otherwise"
}

long_line() {
  start long_line || return 0
  keys "$(printf 'n%.0s' $(seq 130))"
  keys BSpace Enter
  wait_for "What is the puzzle size?" || return 0
  local typed
  typed="$(row 1)$(row 2)"
  [ "$typed" = "What is the puzzle file? $(printf 'n%.0s' $(seq 125))" ] ||
    fail "the typed line is \"$typed\""
  keys "1" Enter
  wait_for "status " || return 0
  grep -qF "Runtime error 002 at 0001:0001." <(tmux -L "$socket" capture-pane -t long_line -p) ||
    fail "no stop for the missing file"
  grep -qF "status 2" <(tmux -L "$socket" capture-pane -t long_line -p) || fail "status not 2"
}

ctrl_c() {
  start ctrl_c || return 0
  keys "pic.txt" Enter
  wait_for "What is the puzzle size?" || return 0
  keys "12"
  keys C-c
  wait_for "status " || return 0
  expect_row 2 "What is the puzzle size? 12^C"
  expect_row 3 "status 255"
  [ ! -e "$folder/puzzle.in" ] || fail "puzzle.in was made"
}

# The console's modes before and after a run that the size ends with a run-time stop, which
# comes on the line below the dialogue.
modes() {
  [ -n "$probe" ] || return 0
  local windows_probe windows_exe
  windows_probe=$(winepath -w "$probe")
  windows_exe=$(winepath -w "$exe")
  start modes "wine cmd /c '$windows_probe & $windows_exe & $windows_probe'" || return 0
  keys "pic.txt" Enter
  wait_for "What is the puzzle size?" || return 0
  keys "4x" Enter
  wait_for "status " || return 0
  expect_row 3 "What is the puzzle size? 4x"
  expect_row 4 "Runtime error 106 at 0002:0001."
  local before after
  before=$(row 1)
  after=$(row 5)
  [[ "$before" == "modes "* && "$after" == "$before" ]] ||
    fail "the modes were \"$before\" before and \"$after\" after"
}

# Standard output taken into a file (`puzzlegen > out.txt` at the console): the prompts, the echo
# and the display in the pane, and in the file only the stop of a size that is no number.
redirected() {
  local size
  for size in 2 4x; do
    start "redirected_$size" "wine '$exe' > out.txt" || continue
    keys "pic.tq" BSpace "xt"
    expect_row 1 "What is the puzzle file? pic.txt"
    keys Enter
    wait_for "What is the puzzle size?" || continue
    keys "$size"
    expect_row 2 "What is the puzzle size? $size"
    keys Enter
    wait_for "status " || continue
    if [ "$size" = 2 ]; then
      expect_row 1 "Generating puzzle:  row 2    col 2"
      [ ! -s "$folder/out.txt" ] || fail "out.txt holds $(od -c "$folder/out.txt" | head -3)"
    else
      expect_row 3 "status 106"
      cmp -s "$folder/out.txt" <(printf 'Runtime error 106 at 0002:0001.\r\n') ||
        fail "out.txt holds $(od -c "$folder/out.txt" | head -3)"
    fi
  done
}

# The answers piped in and the screen a file: the bytes of the Linux build, CR LF written once.
piped() {
  local folder="$scratch/piped" status=0 problem=""
  mkdir "$folder"
  printf 'ABCD\r\nEFGH\r\n' > "$folder/pic.txt"
  (cd "$folder" && printf 'pic.txt\n1\n' | wine "$exe" > screen.txt) || status=$?
  [ "$status" -eq 0 ] || problem="$problem, status $status"
  cmp -s "$folder/screen.txt" <(printf '%s\r\n' "What is the puzzle file? " \
    "What is the puzzle size? " "Generating puzzle:  row      col" \
    "Generating puzzle:  row 1    col 1") || problem="$problem, the screen differs"
  cmp -s "$folder/puzzle.in" <(printf '%s\r\n' "1 2 4" ABCD EFGH "0 0 0 0" "") ||
    problem="$problem, puzzle.in differs"
  if [ -n "$problem" ]; then
    echo "wine console: piped: ${problem#, }" >&2
    od -c "$folder/screen.txt" | sed 's/^/  | /' >&2
    failures=$((failures + 1))
  fi
}

edited
long_line
ctrl_c
modes
redirected
piped
[ "$failures" -eq 0 ] || exit 1
echo "wine console: typing, Backspace, Esc, Enter, 126 characters, Ctrl-C, ${probe:+the modes put back, }the screen on the console with standard output in a file, piped answers: as on Linux"
