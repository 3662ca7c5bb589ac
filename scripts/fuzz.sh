#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz build (cmake --preset fuzz && cmake --build --preset fuzz), all
# at once, each for SECONDS on its seeds in fuzz/corpus/<name>/, then prints runs and crashes per
# target. New inputs and crash files stay in build/fuzz/runs/, never in the seed folders.
# Fails when any target crashed. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SC_FUZZ_RUNS=N stops a target after N runs if that comes first (the long runs by hand);
#   SC_FUZZ_MAX_LEN=N caps the input size (64 KiB by default).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
bin=build/fuzz/fuzz
if (($#)); then
  targets=("$@")
else
  targets=()
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
mkdir -p build/fuzz/runs
run=$(mktemp -d build/fuzz/runs/run.XXXXXX)
# Store files are written with fsync: in memory when /dev/shm is there.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  SC_FUZZ_SCRATCH=$(mktemp -d /dev/shm/sc_fuzz.XXXXXX)
else
  SC_FUZZ_SCRATCH="$PWD/$run/scratch"
  mkdir -p "$SC_FUZZ_SCRATCH"
fi
export SC_FUZZ_SCRATCH
max_len=${SC_FUZZ_MAX_LEN:-65536}
limit=(-max_total_time="$seconds")
[ -n "${SC_FUZZ_RUNS:-}" ] && limit+=(-runs="$SC_FUZZ_RUNS")

pids=()
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: $bin/fuzz_$t is not built" >&2; exit 1; }
  mkdir -p "$run/$t/corpus"
  # Inputs up to 64 KiB by default: room for deep nesting and long lists; -timeout counts one input.
  ( rc=0
    "$bin/fuzz_$t" "${limit[@]}" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$run/$t/" "$run/$t/corpus" "fuzz/corpus/$t" >"$run/$t/log" 2>&1 || rc=$?
    echo "$rc" >"$run/$t/rc" ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

failed=0
printf '%-14s %12s %8s %s\n' target runs crashes seconds
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t/log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$run/$t/log" | tail -1)
  crashes=$(find "$run/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  rc=$(cat "$run/$t/rc" 2>/dev/null || echo "?")
  if [ "$rc" != 0 ] && [ "$crashes" = 0 ]; then crashes=1; fi
  printf '%-14s %12s %8s %s\n' "$t" "${runs:-?}" "$crashes" "${secs:-?}"
  if [ "$crashes" != 0 ]; then
    failed=1
    echo "---- $t (exit $rc): $run/$t/log"
    grep -E -A12 '^==[0-9]+==ERROR|runtime error|deadly signal' "$run/$t/log" | head -40 || true
  fi
done
rm -rf "$SC_FUZZ_SCRATCH"
# The run's folder keeps the crash files for a look; a clean run leaves nothing.
((failed)) || rm -rf "$run"
exit "$failed"
