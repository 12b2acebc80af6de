#!/usr/bin/env bash
# cmpverdict reads a compare report and tells by its exit status whether the files were equal.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/cmpverdict/*.txt
for report in same.txt different.txt; do
  show "$report"
  if "$(program cmpverdict)" < "$report"; then status=0; else status=$?; fi
  printf 'cmpverdict < %s: exit status %d\n' "$report" "$status"
done
