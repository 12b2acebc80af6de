#!/usr/bin/env bash
# The DOS programs' answers to their arguments, in DOSBox, run from BIN\ of the package's tree
# (cmake --install) on drive C: "/?" and "--help" give the same usage and "--version" the version,
# each with ERRORLEVEL 0 and every line ended CR LF; the usage names the program by its DOS name,
# keeps to 80 columns and ends by naming the program's page, DOC\DOSBATCH\NAME.TXT, which the
# package holds at that path; an argument after "/?" is refused with 64 and nothing on standard
# output. One start of DOSBox runs them all from a batch file of its own (CALL, as dosbox_run.sh
# runs a command line, would answer "/?" itself).
#
#   BIN_DIR=build/dos VERSION=1.0.0 [CMAKE=cmake] bash dos/tests/check_help.sh
set -eu
: "${BIN_DIR:?BIN_DIR must name the DOS build folder}"
: "${VERSION:?VERSION must be the version of the programs}"
here=$(cd "$(dirname "$0")" && pwd)
programs_file=$here/../../programs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CMAKE:-cmake}" --install "$BIN_DIR" --prefix "$work" > "$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }

# Each line of `programs`: the name, then the DOS name. Every answer goes to a file of its own,
# NAME.Q (/?), NAME.H (--help), NAME.V (--version), NAME.X (/? X); a level other than the one
# expected is written to BAD.TXT.
{
  printf '@ECHO OFF\r\n'
  while read -r _ dos; do
    printf 'BIN\\%s /? > %s.Q\r\nIF ERRORLEVEL 1 ECHO %s Q>>BAD.TXT\r\n' "$dos" "$dos" "$dos"
    printf 'BIN\\%s --help > %s.H\r\nIF ERRORLEVEL 1 ECHO %s H>>BAD.TXT\r\n' "$dos" "$dos" "$dos"
    printf 'BIN\\%s --version > %s.V\r\nIF ERRORLEVEL 1 ECHO %s V>>BAD.TXT\r\n' "$dos" "$dos" "$dos"
    printf 'BIN\\%s /? X > %s.X\r\n' "$dos" "$dos"
    printf 'IF ERRORLEVEL 65 ECHO %s X>>BAD.TXT\r\n' "$dos"
    printf 'IF NOT ERRORLEVEL 64 ECHO %s X>>BAD.TXT\r\n' "$dos"
  done < "$programs_file"
} > "$work/ASK.BAT"
bash "$here/dosbox_run.sh" "$work" ASK.BAT > /dev/null

failures=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}
if [ -f "$work/BAD.TXT" ]; then
  while read -r dos what; do
    fail "$dos" "the wrong ERRORLEVEL after $what (Q: /?, H: --help, V: --version, X: /? X)"
  done < <(tr -d '\r' < "$work/BAD.TXT")
fi
while read -r name dos; do
  usage=$work/$dos.H
  [ -s "$usage" ] || { fail "$dos" "--help wrote nothing"; continue; }
  cmp -s "$work/$dos.Q" "$usage" || fail "$dos" "/? and --help differ"
  tr -d '\r' < "$usage" | sed 's/$/\r/' > "$work/crlf"
  cmp -s "$work/crlf" "$usage" || fail "$dos" "a line of the usage not ended CR LF"
  head -n 1 "$usage" | grep -qE "^Usage: ${dos}( |"$'\r'"|\$)" || fail "$dos" "the usage does not begin \"Usage: $dos\""
  page="DOC\\DOSBATCH\\$dos.TXT"
  [ "$(tail -n 1 "$usage")" = "See $page."$'\r' ] \
    || fail "$dos" "the usage ends $(tail -n 1 "$usage" | od -An -c | tr -s ' \n' ' ')"
  [ -f "$work/${page//\\//}" ] || fail "$dos" "the package has no $page"
  tr -d '\r' < "$usage" | awk 'length > 80 { exit 1 }' || fail "$dos" "a line of the usage is over 80 columns"
  printf '%s %s\r\n' "$name" "$VERSION" | cmp -s - "$work/$dos.V" \
    || fail "$dos" "--version wrote $(od -An -c "$work/$dos.V" | tr -s ' \n' ' ')"
  [ ! -s "$work/$dos.X" ] || fail "$dos" "/? X wrote to standard output"
done < "$programs_file"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "help: ok"
