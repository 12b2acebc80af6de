# Shared by the example scripts: a scratch folder to run in, and a way to show a file.
set -eu
: "${BIN_DIR:?BIN_DIR must name the build folder}"
examples_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Makes a fresh scratch folder, copies the named example files into it and enters it.
enter_scratch() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for f in "$@"; do cp "$f" "$scratch/"; done
  cd "$scratch"
}

# Prints a file under a heading, with its CR LF line ends shown as plain line ends.
show() {
  printf -- '--- %s ---\n' "$1"
  tr -d '\r' < "$1"
}
