#!/usr/bin/env bash
# arraycalc answers element references with addresses: arrays A (1..10, 1..20 of 2-byte elements
# at 1000) and B (-5..5 of 4-byte elements at 0).
# shellcheck source=../lib.sh
source "$(dirname "$0")/../lib.sh"
enter_scratch "$examples_dir"/arraycalc/arraymap.in
show arraymap.in
"$(program arraycalc)"
show arraymap.out
