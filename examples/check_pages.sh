#!/usr/bin/env bash
# Runs every session that each program's manual page gives under EXAMPLES: each must end with exit
# status 0, and what it prints must be the output the page shows after "which prints", when it
# shows one. The programs are taken from BIN_DIR (a build folder or an installed bin folder).
# Needs mandoc. Fails on a session that fails or prints something else.
#
#   BIN_DIR=build/default bash examples/check_pages.sh
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$(dirname "$examples_dir")
# shellcheck disable=SC2119  # no files to copy: the sessions make their own folders in here
enter_scratch
failures=0
path=$PATH
for name in "${programs[@]}"; do
  path=$(dirname "$(program "$name")"):$path
done

# Writes the display blocks of the EXAMPLES section of the rendered page $1, without their
# indentation, to the files $2/1, $2/2, ..., each block's first line "output" when the text
# before it ends in "which prints" (the output of the session before), else "session".
split_examples() {
  mkdir -p "$2"
  mandoc -Tascii "$1" | col -bx | awk -v dir="$2" '
    /^EXAMPLES/ { on = 1; next }
    /^[A-Z]/ { on = 0 }
    !on { next }
    /^       / {
      if (!inside) {
        inside = 1
        file = dir "/" ++block
        print (text ~ /which prints$/ ? "output" : "session") > file
      }
      sub(/^           /, ""); sub(/^       /, ""); print >> file; next
    }
    /^$/ { if (inside) print >> file; next }
    { inside = 0; text = $0 }'
}

for name in "${programs[@]}"; do
  blocks="$scratch/blocks/$name"
  split_examples "$source_dir/$name/$name.1" "$blocks"
  sessions=0
  for ((i = 1; ; i++)); do
    [ -f "$blocks/$i" ] || break
    [ "$(head -n 1 "$blocks/$i")" = session ] || continue
    sessions=$((sessions + 1))
    session=$(tail -n +2 "$blocks/$i")
    status=0
    actual=$(cd "$scratch" && TMPDIR=$scratch PATH=$path bash -e -c "$session" 2>&1) || status=$?
    expected=$actual
    if [ -f "$blocks/$((i + 1))" ] && [ "$(head -n 1 "$blocks/$((i + 1))")" = output ]; then
      expected=$(tail -n +2 "$blocks/$((i + 1))")  # $(...) drops the trailing empty lines of both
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
exit "$((failures > 0))"
