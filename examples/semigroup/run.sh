#!/usr/bin/env bash
# semigroup reads sets with their operation tables and writes each with its verdict.
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/semigroup/semigrp.in
show semigrp.in
"$(program semigroup)"
show semigrp.out
