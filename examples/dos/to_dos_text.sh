#!/usr/bin/env bash
# Writes the text file OUT from IN as a DOS text file: every line ended by CR LF, at most 80
# columns. With --page, IN is a manual page rendered for DOS (cmake/render_page.awk), written as
# plain text (mandoc -Tascii, without the overstrikes of its bold and underlined words). With
# --news, IN is the file NEWS, whose entries ("- " and the lines indented under it) are wrapped
# again at 78 columns.
#
#   bash examples/dos/to_dos_text.sh [--page|--news] IN OUT
set -euo pipefail
mode=
case $1 in --page | --news) mode=$1; shift ;; esac
case $mode in
  --page) mandoc -Tascii -Ios=DOS "$1" | sed 's/.\x08//g' ;;
  --news)
    sed 's/\r$//' "$1" | awk '
      function flush(    words, count, i, line) {
        count = split(entry, words, " ")
        line = "-"
        for (i = 1; i <= count; i++) {
          if (length(line) + 1 + length(words[i]) > 78) { print line; line = " " }
          line = line " " words[i]
        }
        if (count) print line
        entry = ""
      }
      /^- / { flush(); entry = substr($0, 3); next }
      /^  / && entry != "" { entry = entry " " substr($0, 3); next }
      { flush(); print }
      END { flush() }' ;;
  *) sed 's/\r$//' "$1" ;;
esac | sed 's/$/\r/' > "$2"
if awk '{ sub(/\r$/, "") } length > 80 { exit 1 }' "$2"; then exit 0; fi
echo "to_dos_text.sh: $2 has a line of more than 80 columns" >&2
rm -f "$2"
exit 1
