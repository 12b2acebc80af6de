#!/usr/bin/env bash
# Runs roundtrip.sh on parts.sql and compares every file it made with expected/, then on
# databases with a value or a name that the files cannot carry, each of which must stop the round
# trip with its message. The programs are taken from BIN_DIR (a build folder or an installed bin
# folder). Fails on a mismatch.
#
#   BIN_DIR=build/default bash examples/tabexport/sqlite/check.sh
# shellcheck source=../../lib.sh
source "$(dirname "$0")/../../lib.sh"
here=$examples_dir/tabexport/sqlite
# shellcheck disable=SC2119  # no files to copy: the runs make their own folders in here
enter_scratch
failures=0

failed() {
  printf 'tabexport with sqlite3: %s\n' "$1" >&2
  failures=$((failures + 1))
}

warning='tabexport: table "BONUS": "PAY-RATE" is not a plain identifier; the table is skipped'
if bash "$here/roundtrip.sh" "$here/parts.sql" parts 2> parts.err; then
  for name in TABLES.IN DESCRIBE.IN DISPATCH.OUT DISPATCH.IN EXPORT.OUT; do
    cmp -s "$here/expected/$name" "parts/$name" \
      || failed "$name differs from examples/tabexport/sqlite/expected/$name"
  done
  [ "$(cat parts.err)" = "$warning"$'\n'"$warning" ] \
    || failed "parts.sql: standard error holds $(cat parts.err)"
else
  failed "parts.sql: exit status $?: $(cat parts.err)"
fi

# Each case: SQL run after parts.sql, and the last line the round trip must stop with.
cases=(
  "UPDATE EMP SET REMARK = 'two' || char(10) || 'lines' WHERE ENAME = 'KING';"
  "roundtrip.sh: EMP.REMARK: a value holds a line end; a dump of one value a line cannot carry it"
  "UPDATE DEPT SET DNAME = 'CR' || char(13) WHERE DEPTNO = 40;"
  "roundtrip.sh: DEPT.DNAME: a value holds a line end; a dump of one value a line cannot carry it"
  "UPDATE PROJECT SET BUDGET = 1 || char(26) WHERE PROJNO = 3;"
  "roundtrip.sh: PROJECT.BUDGET: a value holds a Ctrl-Z, which ends the dump; a dump of one value a line cannot carry it"
  "UPDATE PROJECT SET TITLE = '#1' WHERE PROJNO = 2;"
  "roundtrip.sh: PROJECT.TITLE: a value begins with \"#\", which ends the block; a dump of one value a line cannot carry it"
  "UPDATE DEPT SET DNAME = 'EMP' WHERE DEPTNO = 40;"
  "roundtrip.sh: DISPATCH.IN: a value of a table dumped before EMP is \"EMP\", which tabexport would take for EMP's heading"
  "CREATE TABLE DATE (DAY DATE);"
  "roundtrip.sh: DESCRIBE.IN: a word of a table described before DATE is \"DATE\", which tabexport would take for DATE's heading"
  "CREATE TABLE \"NEW HIRES\" (ENAME VARCHAR(10));"
  "roundtrip.sh: table \"NEW HIRES\": a name must be one word, without a Ctrl-Z, that does not begin with \"#\""
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  { cat "$here/parts.sql"; printf '%s\n' "${cases[i]}"; } > case.sql
  status=0
  bash "$here/roundtrip.sh" case.sql "case$i" 2> case.err || status=$?
  if [ "$status" != 1 ] || [ "$(tail -n 1 case.err)" != "${cases[i + 1]}" ]; then
    failed "${cases[i]}: exit status $status, then $(tail -n 1 case.err)"
  fi
done
[ "$failures" = 0 ] && echo "tabexport with sqlite3: ok"
exit "$((failures > 0))"
