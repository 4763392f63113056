#!/usr/bin/env bash
# Runs test programs that go online RUNS times in a row on a loaded machine: pinned to the cores CPUS names (a
# taskset list, "0,1"), as many at once as there are cores, with one busy loop per core beside them on the same cores,
# so that each test gets about half the time it would get on an idle machine, as on a small, shared build machine.
# Stops at the first run that fails and names the failing cases; the busy loops end whatever happens.
# Usage: tools/StressOnline.sh BUILD_DIR RUNS CPUS PROGRAM...   (the programs built in BUILD_DIR, run through CTest)
set -u
if [ $# -lt 4 ]; then
  echo "usage: $0 BUILD_DIR RUNS CPUS PROGRAM..." >&2
  exit 2
fi
build=$1 runs=$2 cpus=$3
shift 3
programs=("$@")
command -v taskset >/dev/null || { echo "taskset is missing (util-linux)" >&2; exit 2; }
cores=$(taskset -c "$cpus" nproc) || { echo "no such cores: $cpus" >&2; exit 2; }

loads=()
stop_loads() {
  [ ${#loads[@]} -gt 0 ] && kill "${loads[@]}" 2>/dev/null
  wait 2>/dev/null
  loads=()
}
trap stop_loads EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Every case of the programs, for the figure at the end (a program lists its cases indented under their suite).
cases=0
for program in "${programs[@]}"; do
  binary="$build/tests/$program"
  [ -x "$binary" ] || { echo "$binary is not built" >&2; exit 2; }
  listed=$(QT_QPA_PLATFORM=offscreen "$binary" --gtest_list_tests | grep -c '^  ')
  cases=$((cases + listed))
done
regex="^($(IFS='|'; echo "${programs[*]}"))\\."
log_dir="$build/stress"
mkdir -p "$log_dir"

for _ in $(seq 1 "$cores"); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  loads+=($!)
done

echo "Stress: ${#programs[@]} programs, $cases cases, $runs runs on cores $cpus with $cores busy loops beside them"
start=$(date +%s)
for run in $(seq 1 "$runs"); do
  log="$log_dir/run-$run.log"
  if ! taskset -c "$cpus" ctest --test-dir "$build" -R "$regex" -j "$cores" --timeout 300 --output-on-failure \
      --stop-on-failure >"$log" 2>&1; then
    echo "Run $run of $runs failed after $(( $(date +%s) - start )) s; the whole output is in $log:"
    # A case that failed names itself; one that crashed or hung is the last one its shard started.
    grep -E '^\[  FAILED  \] [^0-9]|\(Failed\)|\(Timeout\)|\(Subprocess aborted\)|\*\*\*Exception' "$log" | sort -u
    exit 1
  fi
  rm -f "$log"
  echo "Run $run of $runs passed ($(( $(date +%s) - start )) s so far)"
done
echo "Stress passed: $runs runs of ${#programs[@]} programs ($cases cases each run), no failure, $(( $(date +%s) - start )) s"
