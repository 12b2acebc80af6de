#!/usr/bin/env bash
# Runs every program on its inputs in examples/ under an address-space limit (prlimit --as) from
# FROM to TO kilobytes in steps of STEP, and checks how each run ends: the normal end, or the
# out-of-memory stop (for arraycalc and tabexport "PROGRAM: not enough memory (error 8)" and exit
# status 1, for the others "Runtime error 008 at 0001:0007." and exit status 8). A limit under
# which /bin/true cannot start either (the loader cannot map libc, or the kernel cannot set up the
# process) is too small for any program, and a run that the loader could not set up (exit status
# 127, "error while loading shared libraries" or "cannot allocate TLS data structures") never
# reached the program; both are counted apart. An abort (134), a crash
# (139) or any other end is a failure. Not a test: the limits a machine allows differ.
#
#   BIN_DIR=/path/to/build bash bench/memory_limit_sweep.sh [FROM_KB [TO_KB [STEP_KB]]]
#
# Defaults: 2048 to 12288 KB in steps of 64 KB. Prints one line per program with how many runs
# could not start or not be loaded, ended normally, ended with the out-of-memory stop, and every other end; exits
# 1 after any other end.
from=${1:-2048}
to=${2:-12288}
step=${3:-64}
# shellcheck source=../examples/lib.sh
source "$(dirname "$0")/../examples/lib.sh"
set +e  # the runs' exit statuses are what is looked at
# shellcheck disable=SC2119  # an empty scratch folder: each run copies its own files
enter_scratch

# Runs PROGRAM under the limit in a fresh copy of its example folder; prints "status|stdout|stderr"
# with CR and LF spelt out.
run_limited() {
  local program=$1 limit_kb=$2 dir="$scratch/run"
  rm -rf "$dir" && mkdir "$dir" || exit 2
  find "$examples_dir/$program" -maxdepth 1 -type f -exec cp {} "$dir/" \;
  cd "$dir" || exit 2
  local status
  case $program in
    puzzlegen) printf 'picture.txt\n3\n' | prlimit --as=$((limit_kb * 1024)) \
                 "$(program puzzlegen)" > out 2> err ;;
    cmpverdict) prlimit --as=$((limit_kb * 1024)) "$(program cmpverdict)" < same.txt > out 2> err ;;
    *) prlimit --as=$((limit_kb * 1024)) "$(program "$program")" > out 2> err ;;
  esac
  status=$?
  cd "$scratch" || exit 2
  printf '%s|%s|%s' "$status" "$(tail -c 40 "$dir/out" | od -An -c | tr -s ' \n' ' ')" \
    "$(tr -d '\n' < "$dir/err")"
}

failed=0
for program in "${programs[@]}"; do
  unstarted=0 normal=0 stopped=0 others=""
  for ((limit = from; limit <= to; limit += step)); do
    if ! prlimit --as=$((limit * 1024)) /bin/true 2> /dev/null; then
      unstarted=$((unstarted + 1))
      continue
    fi
    result=$(run_limited "$program" "$limit")
    status=${result%%|*}
    if [ "$status" = 127 ]; then  # the loader's status: no program of the suite exits with it
      unstarted=$((unstarted + 1))
      continue
    fi
    case $program in
      arraycalc | tabexport)
        if [ "$status" = 0 ]; then
          normal=$((normal + 1))
        elif [ "$status" = 1 ] && [ "${result##*|}" = "$program: not enough memory (error 8)" ]; then
          stopped=$((stopped + 1))
        else
          others="$others ${limit}K:$status"
        fi ;;
      *)
        if [ "$status" = 0 ] || { [ "$program" = cmpverdict ] && [ "$status" = 1 ]; }; then
          normal=$((normal + 1))
        elif [ "$status" = 8 ] && [[ $result == *"0 0 0 1 : 0 0 0 7 . \\r \\n"* ]]; then
          stopped=$((stopped + 1))
        else
          others="$others ${limit}K:$status"
        fi ;;
    esac
  done
  printf '%-10s not started or not loaded %3d  normal %3d  out-of-memory stop %3d  other:%s\n' \
    "$program" "$unstarted" "$normal" "$stopped" "${others:- none}"
  [ -n "$others" ] && failed=1
done
exit $failed
