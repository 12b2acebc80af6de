#!/usr/bin/env bash
# Writes the text file OUT from IN as a DOS text file: every line ended by CR LF. With --page, IN
# is a manual page, written as plain text (mandoc -Tascii, without the overstrikes of its bold
# and underlined words).
#
#   bash examples/dos/to_dos_text.sh [--page] IN OUT
set -euo pipefail
page=
if [ "$1" = --page ]; then
  page=yes
  shift
fi
if [ -n "$page" ]; then
  mandoc -Tascii "$1" | sed 's/.\x08//g; s/$/\r/' > "$2"
else
  sed 's/\r$//; s/$/\r/' "$1" > "$2"
fi
