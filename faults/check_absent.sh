#!/usr/bin/env bash
# The programs that users get hold nothing of the fault plan (common/fault_plan.h): neither the
# plan's variable nor its trace file's name among their strings, nor a symbol of its code, while
# each test copy beside them holds both (so that the look could find them).
#   NM=nm bash check_absent.sh PROGRAM COPY [PROGRAM COPY ...]
# NM empty: the programs have no symbol table (DOS); only their strings are looked at.
set -euo pipefail
failed=0
plan_strings() { LC_ALL=C grep -a -c -e DOSBATCH_FAULTS -e FAULTS.TRC < "$1" || true; }
plan_symbols() { "$NM" -C "$1" 2>/dev/null | grep -c -e 'fault::' || true; }
while [ $# -ge 2 ]; do
  program=$1 copy=$2
  shift 2
  if [ "$(plan_strings "$program")" != 0 ]; then
    echo "$program holds the fault plan's names"
    failed=1
  fi
  if [ "$(plan_strings "$copy")" = 0 ]; then
    echo "$copy does not hold the fault plan's names"
    failed=1
  fi
  if [ -n "${NM:-}" ]; then
    if [ "$(plan_symbols "$program")" != 0 ]; then
      echo "$program holds symbols of the fault plan:"
      "$NM" -C "$program" | grep 'fault::'
      failed=1
    fi
    if [ "$(plan_symbols "$copy")" = 0 ]; then
      echo "$copy has no symbol of the fault plan"
      failed=1
    fi
  fi
done
exit "$failed"
