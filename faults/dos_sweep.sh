#!/usr/bin/env bash
# The sweep of the DOS programs' test copies in DOSBox (dos_sweep_test.cpp), for the DOS build's
# tests. `build` brings dos_fault_sweep_test of the Linux build (build/default) up to date,
# configuring that build first when there is none; a program's name runs its sweep.
#
#   bash faults/dos_sweep.sh build
#   DOS_DIR=build/dos bash faults/dos_sweep.sh PROGRAM
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$1" = build ]; then
  [ -f build/default/CMakeCache.txt ] || cmake --preset default > /dev/null
  cmake --build --preset default --target dos_fault_sweep_test
  exit
fi
DOSBOX_RUN=$PWD/dos/tests/dosbox_run.sh \
  exec build/default/faults/dos_fault_sweep_test --gtest_filter="*/$1"
