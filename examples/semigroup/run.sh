# semigroup reads sets with their operation tables and writes each with its verdict.
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/semigroup/semigrp.in
show semigrp.in
"$BIN_DIR/semigroup/semigroup"
show semigrp.out
