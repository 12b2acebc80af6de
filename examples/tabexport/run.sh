#!/usr/bin/env bash
# tabexport writes a SELECT line per table name and exports the table's block of the result dump.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/tabexport/*.IN
for f in TABLES.IN DESCRIBE.IN DISPATCH.IN; do show "$f"; done
if "$(program tabexport)"; then status=0; else status=$?; fi
printf 'tabexport: exit status %d\n' "$status"
for f in DISPATCH.OUT EXPORT.OUT; do show "$f"; done
