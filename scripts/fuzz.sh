#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time on its seeds and the
# corpus it grew before. A finding stops the run with a failure and stays in build-fuzz/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 20 seconds, every target)
# A longer run of one target:  scripts/fuzz.sh 3600 fuzz_recording
#   scripts/fuzz.sh --build     builds everything in build-fuzz, the test programs too, and runs nothing:
# every library there is checked by AddressSanitizer and UndefinedBehaviorSanitizer, so scripts/test.sh runs
# the tests of this one build and then its fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Asserts stay on; -O1, line tables only and a few library sources as one unit keep the compile short while
# the fuzzer still runs fast and a report still names file and line. The test programs' own sources are
# compiled unoptimised: the libraries do the work.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=/usr/bin/clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DQUON_UNITY_LIBS=ON -DQUON_TEST_OPTIONS=-O0 \
      -DQUON_BUILD_FUZZ=ON -DQUON_BUILD_GUI=ON -DQUON_BUILD_BENCH=OFF >/dev/null
if [ "$seconds" = --build ]; then
  exec cmake --build build-fuzz -j "$(nproc)"
fi
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all

dir=build-fuzz/fuzz
# The targets write scratch files and flush them as the program does; in memory that costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$dir"/seeds/fuzz_*/; do targets+=("$(basename "$seeds")"); done
fi
mkdir -p "$dir/findings"
# Each target runs as its own process, as many side by side as there are cores; each writes its own log,
# and the logs are shown in the targets' order once every run has ended.
run_target() {
  local t=$1 corpus="$dir/corpus/$1" words=() dict=()
  mkdir -p "$corpus"
  # The dictionaries of a target's input, joined into one (libFuzzer takes a single file).
  case "$t" in
    fuzz_recording|fuzz_header_rewrite|fuzz_time_texts) words=(recording) ;;
    fuzz_batch_convert|fuzz_join|fuzz_settings_draw) words=(recording next_file) ;;
    fuzz_header_journal) words=(header_journal) ;;
    fuzz_page_template) words=(page_template) ;;
    fuzz_project_file) words=(project_file) ;;
    fuzz_phrase_file) words=(phrase_file) ;;
  esac
  if [ ${#words[@]} -gt 0 ]; then
    for w in "${words[@]}"; do cat "fuzz/dict/$w.dict"; done >"$dir/dict/$t.dict"
    dict=(-dict="$dir/dict/$t.dict")
  fi
  rm -f "$dir/$t.failed"
  "$dir/$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" "$corpus" "$dir/seeds/$t" \
      >"$dir/$t.log" 2>&1 || touch "$dir/$t.failed"
}
mkdir -p "$dir/dict"
parallel=$(nproc)
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
  run_target "$t" &
  running=$((running + 1))
done
wait || true
failed=()
for t in "${targets[@]}"; do
  echo "== $t: $seconds s"
  if [ -e "$dir/$t.failed" ]; then
    tail -n 60 "$dir/$t.log"
    failed+=("$t")
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov: ' "$dir/$t.log" | tail -n 3 || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz findings in: ${failed[*]} (inputs in $dir/findings/)"
  exit 1
fi
