#!/usr/bin/env bash
# Long fuzzing runs, on demand: every target (or the ones named) for a number of
# executions each, with the sanitizers on. Reports executions, speed, corpus size and
# findings per target; a finding leaves its input in build-asan/fuzz/findings/<target>/.
#
#   bash scripts/fuzz.sh [--runs N] [--jobs J] [target ...]     (default 10,000,000 runs)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10000000
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
if [ ! -d build-asan ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DILVANE_SANITIZE=ON -DILVANE_FUZZ=ON
fi
cmake --build build-asan -j"$(nproc)" --target $(ls fuzz/*_fuzz.cpp | sed 's#fuzz/\(.*\)_fuzz.cpp#fuzz_\1#')
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" _fuzz.cpp)"); done
fi

printf '%-20s %12s %10s %8s %s\n' target executions exec/s corpus findings
status=0
root=$PWD
# One job fuzzes in the process itself; more run as workers, each writing fuzz-<n>.log into
# the folder it is started in.
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
for t in "${targets[@]}"; do
  # The corpus folder holds inputs only: libFuzzer reads every file in it as one, so the
  # logs are kept in a folder of their own.
  work="$root/build-asan/fuzz/long/$t"
  logs_dir="$root/build-asan/fuzz/logs/$t"
  findings="$root/build-asan/fuzz/findings/$t"
  mkdir -p "$work" "$logs_dir" "$findings"
  rm -f "$work"/*.log "$logs_dir"/*.log
  log="$logs_dir/run.log"
  set +e
  (cd "$logs_dir" && "$root/build-asan/fuzz/fuzz_$t" "$work" "$root/fuzz/corpus/$t" -runs="$runs" "${parallel[@]}" \
    -artifact_prefix="$findings/" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1) >"$log" 2>&1
  rc=$?
  set -e
  # With more than one job each worker writes a log of its own beside the run's.
  logs=("$log")
  for worker in "$logs_dir"/fuzz-*.log; do [ -f "$worker" ] && logs+=("$worker"); done
  execs=$(awk '$1 == "stat::number_of_executed_units:" {s += $2} END {print s + 0}' "${logs[@]}")
  speed=$(awk '$1 == "stat::average_exec_per_sec:" {s += $2} END {print s + 0}' "${logs[@]}")
  corpus=$(find "$work" -maxdepth 1 -type f | wc -l)
  found=$(find "$findings" -type f | wc -l)
  printf '%-20s %12s %10s %8s %s\n' "$t" "$execs" "$speed" "$corpus" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then status=1; fi
done
exit $status
