#!/usr/bin/env bash
# Runs every session that each program's manual page gives under EXAMPLES: each must end with exit
# status 0, and what it prints must be the output the page shows after "which prints", when it
# shows one. The programs are taken from BIN_DIR (a build folder or an installed bin folder).
# Needs mandoc. Fails on a session that fails or prints something else.
#
#   BIN_DIR=build/default bash examples/check_pages.sh
#
# With SYSTEM=windows the pages are those of the Windows zip, whose sessions are command lines of
# cmd: each runs as a batch file in an empty folder of its own under Wine's cmd, started by RUN
# (the build's wine_run.sh), with the Windows programs of BIN_DIR on the PATH, and must print
# what the page shows after it (cmd's exit status is that of its last command, which a session
# may leave at 1 when it shows how a batch file tests that):
#
#   SYSTEM=windows RUN=build/windows/wine_run.sh BIN_DIR=build/windows bash examples/check_pages.sh
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$(dirname "$examples_dir")
system=${SYSTEM:-linux}
if [ "$system" = windows ]; then
  : "${RUN:?RUN must name the command that runs a Windows program}"
  RUN=$(cd "$(dirname "$RUN")" && pwd)/$(basename "$RUN")
fi
# shellcheck disable=SC2119  # no files to copy: the sessions make their own folders in here
enter_scratch
failures=0
path=$PATH
winpath=
for name in "${programs[@]}"; do
  path=$(dirname "$(program "$name")"):$path
  # NAME/NAME.exe in a build folder, NAME.exe in an installed one; as Wine's programs see the
  # folder, the root of the Linux file system being drive Z:.
  folder=$BIN_DIR
  [ ! -f "$BIN_DIR/$name/$name.exe" ] || folder=$BIN_DIR/$name
  folder=Z:$folder
  winpath="${winpath:+$winpath;}${folder//\//\\}"
done

# Writes the display blocks of the EXAMPLES section of the rendered page $1 to the files $2/1,
# $2/2, ... (see split_examples.awk).
split_examples() {
  mkdir -p "$2"
  mandoc -Tascii "$1" | col -bx | awk -v dir="$2" -f "$examples_dir/split_examples.awk"
}

# Runs the session $1, a page's block, and sets actual to what it printed and status to how it
# ended.
run_session() {
  status=0
  if [ "$system" = windows ]; then
    local folder
    folder=$(mktemp -d -p "$scratch")
    { echo '@echo off'; printf '%s\n' "$1"; } | sed 's/$/\r/' > "$folder/session.bat"
    actual=$(cd "$folder" && WINEPATH=$winpath "$RUN" cmd /c session.bat 2>&1 | tr -d '\r')
  else
    actual=$(cd "$scratch" && TMPDIR=$scratch PATH=$path bash -e -c "$1" 2>&1) || status=$?
  fi
}

for name in "${programs[@]}"; do
  blocks="$scratch/blocks/$name"
  awk -v target="$system" -f "$source_dir/cmake/render_page.awk" "$source_dir/programs" \
    "$source_dir/$name/$name.1" > "$scratch/$name.1"
  split_examples "$scratch/$name.1" "$blocks"
  sessions=0
  for ((i = 1; ; i++)); do
    [ -f "$blocks/$i" ] || break
    [ "$(head -n 1 "$blocks/$i")" = session ] || continue
    sessions=$((sessions + 1))
    run_session "$(tail -n +2 "$blocks/$i")"
    expected=$actual
    if [ -f "$blocks/$((i + 1))" ] && [ "$(head -n 1 "$blocks/$((i + 1))")" = output ]; then
      expected=$(tail -n +2 "$blocks/$((i + 1))")  # $(...) drops the trailing empty lines of both
    elif [ "$system" = windows ]; then
      expected="(the output the page shows, which it does not)"
    fi
    if [ "$status" = 0 ] && [ "$actual" = "$expected" ]; then
      echo "$name(1), session $sessions: ok"
    else
      printf '%s(1), session %d: exit status %d, prints\n%s\n' "$name" "$sessions" "$status" \
        "$actual" >&2
      [ "$actual" = "$expected" ] || printf 'instead of\n%s\n' "$expected" >&2
      failures=$((failures + 1))
    fi
  done
  if [ "$sessions" = 0 ]; then
    echo "$name(1): no session under EXAMPLES" >&2
    failures=$((failures + 1))
  fi
done
# The Windows pages, the five and dosbatch(7), lint-clean (mandoc -Tlint -Wstyle) where their
# references to each other resolve; the Linux ones are checked where they are installed.
if [ "$system" = windows ]; then
  mkdir -p "$scratch/man/man1" "$scratch/man/man7"
  for name in "${programs[@]}"; do cp "$scratch/$name.1" "$scratch/man/man1/"; done
  awk -v target=windows -f "$source_dir/cmake/render_page.awk" "$source_dir/programs" \
    "$source_dir/common/dosbatch.7" > "$scratch/man/man7/dosbatch.7"
  lint=$(lint_pages "$scratch/man")
  if [ -n "$lint" ]; then
    printf 'the Windows pages: mandoc -Tlint -Wstyle:\n%s\n' "$lint" >&2
    failures=$((failures + 1))
  else
    echo "the Windows pages: lint-clean"
  fi
fi
exit "$((failures > 0))"
