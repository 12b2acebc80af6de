#!/usr/bin/env bash
# Runs each program on the example inputs in its folder here and shows what it wrote.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
source "$here/lib.sh"
for program in "${programs[@]}"; do
  printf '=== %s ===\n' "$program"
  bash "$here/$program/run.sh"
  echo
done
