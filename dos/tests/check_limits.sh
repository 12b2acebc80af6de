#!/usr/bin/env bash
# Holds the DOS programs to the Linux ones at the limits of their formats, where a DOS program's
# one 64 KiB data segment is tightest: arraycalc with 10 arrays of 10 dimensions, named with 10
# characters, and 32,767 references; tabexport with 10,000 table names, all different or one
# repeated, a table of 100 columns of 24-character names with values of 98 characters, and 1,000
# tables in a dump of 2 MB; puzzlegen cutting a picture of 250 x 120 into 10 x 10 pieces (its
# clock fixed, so that the two builds shuffle alike), and one a column wider; semigroup with
# 20,000 sets of 26 elements; cmpverdict on report lines of 255 characters and more. The inputs
# are made here; each case is run by both builds and compared as check_same.sh compares
# (same_lib.sh).
#
#   BIN_DIR=build/default DOS_DIR=build/dos bash dos/tests/check_limits.sh [PROGRAM...]
#
# With programs named, only their cases run.
# shellcheck source=same_lib.sh
source "$(dirname "$0")/same_lib.sh"

# A fresh folder for the input files of the next case: $in.
fresh_input() {
  in=$(mktemp -d -p "$work")
}

# Lines with CR LF line ends, made by awk from the program $1 (with ORS set).
lines() {
  awk "BEGIN { ORS = \"\\r\\n\"; $1 }"
}

limits_arraycalc() {
  fresh_input
  lines 'print "10 32767"
    for (s = 0; s < 10; s++) {
      line = "ARRAYNAME" s " " (s * 1000) " " (s + 1) " 10"
      for (d = 0; d < 10; d++) line = line " " (-d) " " (d + 2)
      print line
    }
    for (r = 0; r < 32767; r++) {
      line = "ARRAYNAME" (r % 10)
      for (d = 0; d < 10; d++) line = line " " ((r + d) % 5 - 2)
      print line
    }' > "$in/arraymap.in"
  LABEL="10 arrays of 10 dimensions, 32767 references" add_case arraycalc "$work/empty" \
    "$in/arraymap.in"
}

limits_tabexport() {
  # 10,000 different names, every other one described, every third one with a block of the
  # dump, which stands in the opposite order.
  fresh_input
  lines 'for (t = 0; t < 10000; t++) print "T" t' > "$in/TABLES.IN"
  lines 'for (t = 0; t < 10000; t += 2) { print "T" t; print "N NUMBER"; print "#" }' \
    > "$in/DESCRIBE.IN"
  lines 'for (t = 9999; t >= 0; t -= 3) { print "T" t; print t; print "#" }' > "$in/DISPATCH.IN"
  LABEL="10000 different names" add_case tabexport "$work/empty" "$in"/*
  # One name 10,000 times.
  fresh_input
  lines 'for (t = 0; t < 10000; t++) print "EMP"' > "$in/TABLES.IN"
  lines 'print "EMP"; print "A NUMBER"; print "B VARCHAR 80"; print "#"' > "$in/DESCRIBE.IN"
  lines 'print "EMP"; print 1; print "first"; print 2; print "second"; print "#"' \
    > "$in/DISPATCH.IN"
  LABEL="one name 10000 times" add_case tabexport "$work/empty" "$in"/*
  # 100 columns with names of 24 characters, three rows of values of 98 characters, after 70
  # names that are not described.
  fresh_input
  lines 'for (t = 0; t < 70; t++) print "NOTHERE" t; print "WIDE"' > "$in/TABLES.IN"
  lines 'print "WIDE"
    for (c = 0; c < 100; c++) printf "C%03dXXXXXXXXXXXXXXXXXXXX VARCHAR 98\r\n", c
    print "#"' > "$in/DESCRIBE.IN"
  lines 'print "WIDE"
    for (r = 0; r < 3; r++) for (c = 0; c < 100; c++) {
      v = sprintf("R%dC%03d", r, c)
      while (length(v) < 98) v = v "v"
      print v
    }
    print "#"' > "$in/DISPATCH.IN"
  LABEL="100 columns, values of 98 characters" add_case tabexport "$work/empty" "$in"/*
  # 1,000 tables of two columns and 19 rows each: a dump of 2 MB, its blocks in the opposite
  # order.
  fresh_input
  lines 'for (t = 0; t < 1000; t++) print "TABLE" t' > "$in/TABLES.IN"
  lines 'for (t = 0; t < 1000; t++) {
      print "TABLE" t; print "NAME VARCHAR 98"; print "AMOUNT NUMBER"; print "#"
    }' > "$in/DESCRIBE.IN"
  lines 'for (t = 999; t >= 0; t--) {
      print "TABLE" t
      for (r = 0; r < 19; r++) {
        v = "T" t "R" r
        while (length(v) < 98) v = v "-"
        print v; print t * 19 + r
      }
      print "#"
    }' > "$in/DISPATCH.IN"
  LABEL="1000 tables, a 2 MB dump" add_case tabexport "$work/empty" "$in"/*
}

limits_puzzlegen() {
  local width
  # The widest picture that 10 x 10 pieces hold, and one a column wider, which stops with 201.
  for width in 250 251; do
    fresh_input
    lines 'for (y = 0; y < 120; y++) {
        row = ""
        for (x = 0; x < '"$width"'; x++) row = row sprintf("%c", 33 + (x * 7 + y * 13) % 94)
        print row
      }' > "$in/PICTURE.TXT"
    printf 'PICTURE.TXT\r\n10\r\n' > "$in/answers"
    LABEL="$width x 120, N = 10" add_case puzzlegen_fixed_clock "$in/answers" "$in/PICTURE.TXT"
  done
}

limits_semigroup() {
  # 20,000 sets of all 26 letters. Most tables are not associative at their first triple; every
  # hundredth set checks every triple: x + y mod 26, x, the larger of x and y, x * y + s mod 26.
  fresh_input
  lines 'a = "abcdefghijklmnopqrstuvwxyz"
    for (s = 0; s < 20000; s++) {
      print 26; print a
      kind = s % 100 < 4 ? s % 4 : 3
      for (i = 0; i < 26; i++) {
        row = ""
        for (j = 0; j < 26; j++) {
          if (kind == 0) x = (i + j) % 26
          else if (kind == 1) x = i
          else if (kind == 2) x = i > j ? i : j
          else x = (i * j + s) % 26
          row = row substr(a, x + 1, 1)
        }
        print row
      }
      print ""
    }' > "$in/semigrp.in"
  LABEL="20000 sets of 26" add_case semigroup "$work/empty" "$in/semigrp.in"
}

limits_cmpverdict() {
  local same='FC: no differences encountered' first second
  # The first line of LENGTH characters, then the second line: the text and COUNT x after it.
  while read -r first second count; do
    [ "$second" = same ] && second=$same || second=
    fresh_input
    { head -c "$first" /dev/zero | tr '\0' 'c'; printf '\r\n%s' "$second"
      head -c "$count" /dev/zero | tr '\0' 'x'; printf '\r\n'; } > "$in/report"
    LABEL="a first line of $first, a second of ${#second} + $count" \
      add_case cmpverdict "$in/report"
  done <<'CASES'
255 same 0
256 same 0
70000 same 0
10 same 225
10 same 226
10 - 255
10 - 70000
CASES
}

programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(arraycalc tabexport puzzlegen semigroup cmpverdict)
for program in "${programs[@]}"; do "limits_$program"; done
run_cases
