#!/usr/bin/env bash
# tabexport against a real database, with the sqlite3 command-line tool: builds a scratch
# database from SQL text, describes its tables in DESCRIBE.IN, lists them in TABLES.IN, runs
# tabexport for the SELECT script DISPATCH.OUT, runs that script's SELECT lines on the scratch
# database for the result dump DISPATCH.IN, and runs tabexport again for EXPORT.OUT. Every file
# is left in FOLDER (a fresh temporary one, named at the end, when none is given).
#
#   BIN_DIR=build/default bash examples/tabexport/sqlite/roundtrip.sh [DATABASE.sql [FOLDER]]
#
# DATABASE.sql defaults to parts.sql beside this script. The SQL lines of DISPATCH.OUT are run
# on the scratch database only, and only when each is the plain SELECT that tabexport writes.
#
# The dump has one value a line, so it cannot carry every value; the script stops, naming the
# table and the column, on a value that
#   - holds a line end (LF or CR): its lines would be read as several values;
#   - holds a Ctrl-Z, which ends the dump for tabexport;
#   - begins with "#", which ends the table's block;
# and on a value or a name that equals the name of a table described or dumped after it: tabexport
# takes the first line or word equal to a table's name for the table's heading. Names must be
# words (no blank, no line end). A NULL is dumped as <NULL>, so NULL, the text "<NULL>" and the
# empty text are all exported as the empty value.
# shellcheck source=../../lib.sh
source "$(dirname "$0")/../../lib.sh"
set -o pipefail
here=$examples_dir/tabexport/sqlite
sql=${1:-$here/parts.sql}
folder=${2:-}
me=roundtrip.sh

fail() {
  printf '%s: %s\n' "$me" "$1" >&2
  exit 1
}

command -v sqlite3 > /dev/null || fail "sqlite3 not found (apt-get install sqlite3)"
[ -r "$sql" ] || fail "$sql: no such file"
sql=$(cd "$(dirname "$sql")" && pwd)/$(basename "$sql")
tabexport=$(program tabexport)
if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  announce=1
else
  mkdir -p "$folder"
  announce=0
fi
cd "$folder"
rm -f scratch.db TABLES.IN DESCRIBE.IN DISPATCH.IN DISPATCH.OUT EXPORT.OUT

# The scratch database, and queries on it: no start-up file, stop at the first error.
sqlite3 -init /dev/null -batch -bail scratch.db < "$sql" > /dev/null \
  || fail "$sql: the SQL text does not build a database"
# Runs the SQL $1, with the options that follow it, and writes the rows one a line.
query() {
  local sql=$1
  shift
  sqlite3 -init /dev/null -batch -bail -noheader -list "$@" scratch.db "$sql"
}

# The text of $1 as an SQL string literal.
literal() {
  printf "'%s'" "${1//\'/\'\'}"
}

# A name of the schema as one word of DESCRIBE.IN, or a stop.
check_name() {
  case $1 in
    '' | *[[:space:]]* | *$'\x1a'* | '#'*)
      fail "$2\"$1\": a name must be one word, without a Ctrl-Z, that does not begin with \"#\""
      ;;
  esac
}

# Appends the lines of standard input to file $1 with CR LF line ends.
append_crlf() {
  sed 's/$/\r/' >> "$1"
}

# Stops when file $1 already holds a line (DISPATCH.IN) or a word (DESCRIBE.IN) equal to the
# table name $2: tabexport would take it for the table's heading.
check_heading() {
  local earlier what
  if [ "$1" = DISPATCH.IN ]; then
    earlier=$(tr -d '\r' < "$1" | grep -cxF -- "$2" || true)
    what="a value of a table dumped"
  else
    earlier=$(tr -s ' \r\n' '\n' < "$1" | grep -cxF -- "$2" || true)
    what="a word of a table described"
  fi
  [ "$earlier" = 0 ] \
    || fail "$1: $what before $2 is \"$2\", which tabexport would take for $2's heading"
}

# TABLES.IN: every table of the database, in the order they were made.
tables=()
listed=$(query "SELECT name FROM sqlite_schema WHERE type = 'table'
                AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid")
[ -z "$listed" ] || mapfile -t tables <<< "$listed"
: > TABLES.IN
for table in "${tables[@]}"; do
  check_name "$table" "table "
  printf '%s\n' "$table" | append_crlf TABLES.IN
done

# DESCRIBE.IN: each table's name, a line per column and a "#" line. The declared type gives the
# type word as SQLite takes it: a type with CHAR, CLOB or TEXT in it holds text, VARCHAR with the
# length in its parentheses (0 without one); DATE, DATETIME and TIMESTAMP hold a date as text,
# DATE; every other type holds a number, NUMBER.
: > DESCRIBE.IN
for table in "${tables[@]}"; do
  check_heading DESCRIBE.IN "$table"
  printf '%s\n' "$table" | append_crlf DESCRIBE.IN
  described=$(query "SELECT name, type FROM pragma_table_info($(literal "$table"))" -separator $'\t')
  while IFS=$'\t' read -r column type; do
    check_name "$column" "column $table."
    upper=${type^^}
    case $upper in
      *CHAR* | *CLOB* | *TEXT*)
        length=0
        [[ $upper =~ \(\ *([0-9]+)\ *\) ]] && length=${BASH_REMATCH[1]}
        word="VARCHAR $length"
        ;;
      DATE | DATETIME | TIMESTAMP) word=DATE ;;
      *) word=NUMBER ;;
    esac
    printf '%s %s\n' "$column" "$word" | append_crlf DESCRIBE.IN
  done <<< "$described"
  printf '#\n' | append_crlf DESCRIBE.IN
done

# Runs tabexport; a table it skips for its name (exit status 1 with its warnings) is no failure.
run_tabexport() {
  local status=0
  "$tabexport" 2> tabexport.err || status=$?
  cat tabexport.err >&2
  if [ "$status" != 0 ] && { [ "$status" != 1 ] || grep -qv 'the table is skipped$' tabexport.err \
                             || [ ! -s tabexport.err ]; }; then
    fail "tabexport ended with exit status $status"
  fi
  rm -f tabexport.err
}

run_tabexport

# DISPATCH.IN: for each SELECT line of DISPATCH.OUT, the table's name, the values of its rows
# one a line (NULL as <NULL>) and a "#" line. The line is run with its tags taken off, and only
# when it is the plain SELECT that tabexport writes: tags and column names, the table's name.
name='[A-Za-z0-9_$#.@]+'
select_line="^SELECT ((\((CHAR|NUM)\) $name)(, \((CHAR|NUM)\) $name)*) FROM ($name);\$"
: > DISPATCH.IN
while IFS= read -r line; do
  line=${line%$'\r'}
  [ "$line" = '<TABLE NOT FOUND>' ] && continue
  [[ $line =~ $select_line ]] || fail "DISPATCH.OUT: not a SELECT line of tabexport: $line"
  table=${BASH_REMATCH[6]}
  select=$(sed -E 's/(^SELECT |, )\((CHAR|NUM)\) /\1/g' <<< "$line")
  list=${select#SELECT }
  IFS=', ' read -r -a columns <<< "${list% FROM *}"
  # The first value that the dump cannot carry, with its column and why.
  checks=()
  for column in "${columns[@]}"; do
    checks+=("SELECT $(literal "$column") AS name, CASE
                WHEN instr(\"$column\", char(10)) OR instr(\"$column\", char(13))
                  THEN 'holds a line end'
                WHEN instr(\"$column\", char(26)) THEN 'holds a Ctrl-Z, which ends the dump'
                WHEN substr(\"$column\", 1, 1) = '#' THEN 'begins with \"#\", which ends the block'
                END AS why FROM \"$table\"")
  done
  bad=$(query "SELECT name, why FROM ($(printf '%s UNION ALL ' "${checks[@]}") SELECT NULL, NULL)
               WHERE why IS NOT NULL LIMIT 1" -separator ': a value ')
  [ -z "$bad" ] || fail "$table.$bad; a dump of one value a line cannot carry it"
  check_heading DISPATCH.IN "$table"
  {
    printf '%s\n' "$table"
    query "$select" -separator $'\n' -nullvalue '<NULL>'
    printf '#\n'
  } | append_crlf DISPATCH.IN
done < DISPATCH.OUT

run_tabexport
[ "$announce" = 0 ] || printf '%s: the files are in %s\n' "$me" "$folder"
