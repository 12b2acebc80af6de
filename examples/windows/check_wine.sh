#!/usr/bin/env bash
# Checks the Windows programs under Wine: examples/check.sh on the .exe files (every example
# gives the bytes of the Linux build), and verdicts.bat run by Wine's cmd, which pipes the stored
# FC reports of examples/cmpverdict into cmpverdict.exe and tests %ERRORLEVEL%. RUN names the
# command that runs a Windows program (the build's wine_run.sh).
#
#   RUN=build/windows/wine_run.sh BIN_DIR=build/windows bash examples/windows/check_wine.sh
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the Windows build folder}"
: "${RUN:?RUN must name the command that runs a Windows program}"
BIN_DIR=$(cd "$BIN_DIR" && pwd)
RUN=$(cd "$(dirname "$RUN")" && pwd)/$(basename "$RUN")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# examples/check.sh takes BIN_DIR/NAME/NAME: there each is a script that runs NAME.exe.
while read -r name _; do
  [ -n "$name" ] || continue
  exe=$BIN_DIR/$name/$name.exe
  mkdir -p "$scratch/bin/$name"
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$RUN" "$exe" > "$scratch/bin/$name/$name"
  chmod +x "$scratch/bin/$name/$name"
done < "$here/../../programs"
BIN_DIR=$scratch/bin bash "$here/../check.sh"

mkdir "$scratch/cmd"
cp "$here/verdicts.bat" "$here"/../cmpverdict/*.txt "$scratch/cmd/"
cd "$scratch/cmd"
# The program by its Windows name: the root of the Linux file system is Wine's drive Z:.
cmpverdict="Z:$BIN_DIR/cmpverdict/cmpverdict.exe"
cmpverdict=${cmpverdict//\//\\}
"$RUN" cmd /c verdicts.bat "$cmpverdict" | tr -d '\r'
