#!/usr/bin/env bash
# Checks the Windows programs under Wine: examples/check.sh on the .exe files (every example
# gives the bytes of the Linux build), then the steps of the zip's examples\check.bat, run by
# Wine's cmd in the zip's layout (the build installed into a scratch folder). Wine's own FC writes
# no report, so check.bat as a whole cannot run there: each program's step runs as check.bat runs
# it (check.bat run NAME), its outputs are compared here with the expected files of the zip, and
# FC's part is played by the stored reports of examples\cmpverdict, piped into cmpverdict by
# check.bat's verdict step. RUN names the command that runs a Windows program (the build's
# wine_run.sh), CMAKE the cmake that installs the build.
#
#   RUN=build/windows/wine_run.sh BIN_DIR=build/windows bash common/testing/check_wine.sh
set -euo pipefail
: "${BIN_DIR:?BIN_DIR must name the Windows build folder}"
: "${RUN:?RUN must name the command that runs a Windows program}"
CMAKE=${CMAKE:-cmake}
BIN_DIR=$(cd "$BIN_DIR" && pwd)
RUN=$(cd "$(dirname "$RUN")" && pwd)/$(basename "$RUN")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# examples/check.sh takes BIN_DIR/NAME/NAME: there each is a script that runs NAME.exe.
mapfile -t programs < <(awk 'NF { print $1 }' "$here/../../programs")  # the first word a line
for name in "${programs[@]}"; do
  exe=$BIN_DIR/$name/$name.exe
  mkdir -p "$scratch/bin/$name"
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$RUN" "$exe" > "$scratch/bin/$name/$name"
  chmod +x "$scratch/bin/$name/$name"
done
BIN_DIR=$scratch/bin bash "$here/../../examples/check.sh" || failures=$((failures + 1))

# A path as Wine's programs see it: the root of the Linux file system is drive Z:.
windows_path() {
  local path="Z:$1"
  echo "${path//\//\\}"
}
"$CMAKE" --install "$BIN_DIR" --prefix "$scratch/zip" > /dev/null
examples=$scratch/zip/examples
check_bat=$(windows_path "$examples/check.bat")
mkdir "$scratch/work"
export SCRATCH
SCRATCH=$(windows_path "$scratch/work")

# Runs check.bat with the arguments given; its lines are shown without their CRs.
check_bat() {
  "$RUN" cmd /c "$check_bat" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# The examples and verdicts that check.bat checks, as its own lines name them.
mapfile -t example_lines < <(sed -n 's/^call :example \(.*\)\r$/\1/p' "$examples/check.bat")
mapfile -t verdict_lines < <(sed -n 's/^call :counted verdict \(.*\)\r$/\1/p' "$examples/check.bat")
# Each of the five programs is checked: cmpverdict by the verdicts, the others by an example.
checked=$( { for line in "${example_lines[@]}"; do echo "${line%% *}"; done
             [ "${#verdict_lines[@]}" -eq 0 ] || echo cmpverdict; } | sort)
if [ "$checked" != "$(awk 'NF { print $1 }' "$here/../../programs" | sort)" ]; then
  echo "check.bat checks $(echo "$checked" | tr '\n' ' ')and not every program" >&2
  exit 1
fi

for line in "${example_lines[@]}"; do
  read -r -a words <<< "$line"
  name=${words[0]}
  if ! check_bat run "$name"; then
    echo "check.bat run $name: failed" >&2
    failures=$((failures + 1))
    continue
  fi
  for file in "${words[@]:1}"; do
    if cmp -s "$scratch/work/$file" "$examples/$name/expected/$file"; then
      echo "check.bat run $name: $file is as expected"
    else
      echo "check.bat run $name: $file differs from examples/$name/expected/$file" >&2
      failures=$((failures + 1))
    fi
  done
done
for line in "${verdict_lines[@]}"; do
  read -r -a words <<< "$line"
  check_bat verdict "${words[@]}" || failures=$((failures + 1))
done
exit "$((failures > 0))"
