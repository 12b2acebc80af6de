#!/usr/bin/env bash
# shellcheck shell=bash
# Shared by the scripts that run DOS programs in DOSBox and read back what they left on the host.

# The file of folder $1 named $2 whatever the case of its letters (DOS writes upper-case names),
# or nothing.
host_file() {
  find "$1" -maxdepth 1 -iname "$2" -print -quit
}

# The lines of the screen that PROBE SCREEN wrote to file $1, on standard output: without the
# last line (the cursor's), without CRs and without the blank lines at the end.
screen_lines() {
  sed '$d' "$1" | tr -d '\r' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
