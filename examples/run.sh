#!/usr/bin/env bash
# Runs each program on the example inputs in its folder here and shows what it wrote.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*/run.sh; do
  program=$(basename "$(dirname "$script")")
  printf '=== %s ===\n' "$program"
  bash "$script"
  echo
done
