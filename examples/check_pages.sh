#!/usr/bin/env bash
# Runs the session that each program's manual page gives under EXAMPLES and compares what it
# prints with the output the page shows after "which prints". The programs are taken from
# BIN_DIR (a build folder or an installed bin folder). Needs mandoc. Fails on a mismatch.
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

# Prints display block $2 (1 the first) of the EXAMPLES section of the rendered page $1, without
# its indentation: the session is the first block, the output the one after "which prints".
display() {
  mandoc -Tascii "$1" | col -bx | awk -v want="$2" '
    /^EXAMPLES/ { on = 1; next }
    /^[A-Z]/ { on = 0 }
    !on { next }
    /^       / { if (!inside) { inside = 1; ++block }; if (block == want) print; next }
    /^$/ { if (inside && block == want) print; next }
    { inside = 0 }' | sed -e 's/^           //' -e 's/^       //'
}

for name in "${programs[@]}"; do
  page="$source_dir/$name/$name.1"
  session=$(display "$page" 1)
  expected=$(display "$page" 2)
  actual=$(cd "$scratch" && TMPDIR=$scratch PATH=$path bash -e -c "$session" 2>&1) || true
  # $(...) drops the trailing empty lines of both alike.
  if [ -n "$session" ] && [ "$actual" = "$expected" ]; then
    echo "$name(1): ok"
  else
    printf '%s(1): the session prints\n%s\ninstead of\n%s\n' "$name" "$actual" "$expected" >&2
    failures=$((failures + 1))
  fi
done
exit "$((failures > 0))"
