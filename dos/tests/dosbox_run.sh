#!/usr/bin/env bash
# Runs a DOS command line in a folder under DOSBox, with no window and no sound, and writes the
# ERRORLEVEL it left on standard output (a number from 0 to 255).
#
#   dos/tests/dosbox_run.sh FOLDER COMMAND...
#
# The folder is drive C: and the current folder; the command line (a program or a batch file,
# with its arguments and redirections: >, >> and < work, 2> does not) is run by a batch file
# written there, _RUN.BAT, which CALLs it, so that a batch file comes back too. DOSBox itself
# always ends with status 0: the batch file writes the level to _LEVEL.TXT through a chain of
# IF ERRORLEVEL tests, which this script reads. Its own status is 0 when the level was had, 1
# when not (DOSBox failed, or the command did not end within DOSBOX_TIMEOUT seconds, 60 unless
# set: a program that reads the keyboard, say from < of a missing file, never ends).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: dosbox_run.sh FOLDER COMMAND..." >&2
  exit 1
fi
folder=$(cd "$1" && pwd)
shift
command_line="$*"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat > "$scratch/dosbox.conf" <<'CONF'
[sdl]
usescancodes=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=false
umb=false
[autoexec]
CONF

{
  printf '@ECHO OFF\r\n'
  printf 'CALL %s\r\n' "$command_line"
  for ((level = 255; level >= 0; level--)); do
    printf 'IF ERRORLEVEL %d GOTO L%d\r\n' "$level" "$level"
  done
  for ((level = 255; level >= 0; level--)); do
    printf ':L%d\r\nECHO %d>_LEVEL.TXT\r\nGOTO END\r\n' "$level" "$level"
  done
  printf ':END\r\n'
} > "$folder/_RUN.BAT"
rm -f "$folder/_LEVEL.TXT"

if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$scratch \
     timeout "${DOSBOX_TIMEOUT:-60}" dosbox -conf "$scratch/dosbox.conf" \
       -c "mount c \"$folder\"" -c "c:" -c "call _RUN.BAT" -c exit \
       > "$scratch/dosbox.log" 2>&1; then
  echo "dosbox_run.sh: DOSBox failed or timed out on: $command_line" >&2
  cat "$scratch/dosbox.log" >&2
  rm -f "$folder/_RUN.BAT"
  exit 1
fi
rm -f "$folder/_RUN.BAT"
if [ ! -f "$folder/_LEVEL.TXT" ]; then
  echo "dosbox_run.sh: no ERRORLEVEL written for: $command_line" >&2
  exit 1
fi
tr -d '\r\n ' < "$folder/_LEVEL.TXT"
echo
rm -f "$folder/_LEVEL.TXT"
