#!/usr/bin/env bash
# Builds everything and runs every test: the program, the benchmarks and every test program in a normal
# build with the system's compiler, where the plain C++ tests run; every test and every fuzz target in one clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, where the tests run; the worker-thread tests
# under ThreadSanitizer; last every file reader's fuzz target replays its stored inputs and runs a fixed
# number of new ones.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# Let a fresh clone reuse the compiler cache of earlier builds in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Each stage prints its wall time and the processor time (user + system) of the commands it ran; a summary
# of all stages follows at the end, also when a stage fails.
stages=()
times_file=$(mktemp)
cpu_seconds() {  # "user system" seconds of this shell's finished children so far
  times >"$times_file"  # here in this shell: in a subshell it would count only the subshell's children
  awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.1f %.1f", u[1] * 60 + u[2], s[1] * 60 + s[2] }' \
      "$times_file"
}
stage_name=""
stage() {
  stage_end
  stage_name=$1
  stage_wall=$(date +%s.%N)
  cpu_seconds >"$times_file.stage"
  echo "=== stage: $stage_name"
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  local now line
  now=$(date +%s.%N)
  cpu_seconds >"$times_file.now"
  line=$(awk -v n="$stage_name" -v w0="$stage_wall" -v w1="$now" \
             -v c0="$(cat "$times_file.stage")" -v c1="$(cat "$times_file.now")" 'BEGIN {
    split(c0, a, " "); split(c1, b, " ");
    printf "%-11s wall %7.1f s   user %8.1f s   sys %7.1f s", n, w1 - w0, b[1] - a[1], b[2] - a[2] }')
  echo "=== stage done: $line"
  stages+=("$line")
  stage_name=""
}
summary() {
  local rc=$?
  stage_end
  echo "=== stage times (exit $rc)"
  printf '  %s\n' "${stages[@]}"
  printf '  %s\n' "${stages[@]}" | awk '{ w += $3; u += $6; s += $9 }
    END { printf "  %-11s wall %7.1f s   user %8.1f s   sys %7.1f s   (%.1f processor minutes)\n", "total", w, u, s, (u + s) / 60 }'
  rm -f "$times_file" "$times_file".*
}
trap summary EXIT

stage deps
scripts/install-deps.sh
jobs=$(nproc)

# The program and the benchmarks as a user builds them, the benchmarks built, not run: build/ is configured
# by the README's build-only command, with the project's defaults and no option of CI's own, so that what
# fails a new user's build (an include that only another source brought in) fails here. A build/ configured
# before keeps its options, as it does for that command.
stage build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs" --target quonview benches

# The README's first command as a user runs it, the program quitting after start-up; the bundled recording
# must open with its header loaded.
stage start
started=$(XDG_CONFIG_HOME="$(mktemp -d)" QUON_INSTANCE_NAME="quonview-ci-$$" QUON_TEST_MODE=quit scripts/run.sh)
echo "$started"
grep -qx "opened $PWD/samples/demo.MEM load status 1" <<<"$started"

# Every target that the README's build-only command builds, the Qt test programs among them, with the
# system's compiler (gcc on Debian), which has no precompiled Qt header to hide a missing include; then the
# plain C++ test programs run here, against libraries optimised as the program's are, and each Qt test
# program runs whole, all its tests in one process in their own order (ctest label "whole"), where a test
# that leaves a button pressed or a window open fails the tests after it. The clang build below runs every
# test again, in another order. A fault that shows with one compiler only (an order of evaluation that the
# language leaves open, a read that one optimiser moves) fails in one of the two.
stage gcc-test
cmake --build build -j "$jobs"
ctest --test-dir build -L '^(plain|whole)$' --output-on-failure -j "$jobs" --timeout 900

# One clang build in build-fuzz, every library checked by AddressSanitizer and UndefinedBehaviorSanitizer
# and instrumented for the fuzzer: every test program and every fuzz target. Every test runs there, all the
# tests of a program in one process (QUON_QT_ONE_PROCESS=1: the Qt programs too, which ctest otherwise runs
# a test a process), and ctest reports each by its name from that run. The tests run in an order shuffled
# by a fixed seed, the same in every run: a test that passes only after the ones before it in the gcc
# build's order, or fails only after others, fails here.
stage san-build
scripts/fuzz.sh --build
stage san-test
QUON_QT_ONE_PROCESS=1 GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=1 ASAN_OPTIONS=detect_leaks=0 \
      ctest --test-dir build-fuzz -LE whole --output-on-failure -j "$jobs" --timeout 900

# The worker-thread tests, the measurement engines, the shared envelope, the text conversion's row
# threads and block hand-over, the picture's column reduction, the XY plot's workers, the joins of
# several buffers, the write into an existing file in place beside the writer's own thread with the
# putting back of one cut short, the asks of a recording's file off the window thread, the watch of the
# open recordings with its threads and the answers they hand back, and a card's mount set for the header
# journals while other threads judge them, once more under ThreadSanitizer; only the test programs that
# hold these are built, their own sources unoptimised (Qt itself is not instrumented: what passes between
# the threads goes through the program's own locks and descriptors).
stage tsan-build
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUON_SANITIZE=thread \
      -DQUON_BUILD_GUI=ON -DQUON_BUILD_BENCH=OFF -DQUON_UNITY_LIBS=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DQUON_TEST_OPTIONS=-O0 >/dev/null
cmake --build build-tsan -j "$jobs" --target test_common test_tools_core test_document test_formats \
      test_views_wave_core test_views_xy_core test_app
stage tsan-test
# One list of the threaded tests, as GoogleTest's filter (the programs that run all their tests in one
# process run only these) and as ctest's pattern.
tsan_tests='WorkerThread.*:CalcThreadTest.*:SrchTest.*:EnvelopeStoreTest.*:ConvertThreadsTest.*:ExportBlocksTest.*'
tsan_tests+=':ColumnReductionTest.*:XyMaskPlot.*:ChunkDocTest.EveryThreadCount*:EngineModelTest.StatisticsSplit*:EngineModelTest.MaxAndMinSplit*'
tsan_tests+=':LogicModelTest.LogicStatisticsSplit*:LogicModelTest.AUnitsChannels*:LogicModelTest.ARunCounting*'
tsan_tests+=':ComposeTest.AJoinOfManyBuffers*:ComposeTest.FullDisk*'
tsan_tests+=':InPlaceWriteTest.*:InPlaceWriteSyncTest.*:CutShortWriteTest.*'
tsan_tests+=':ReplaceFileTest.AFileWrittenInPlaceKeepsItsOldContentWhenTheDiskFills'
tsan_tests+=':JoinFolderTest.TheNextStartPutsBackAFileAKilledProgramWroteInPlace'
tsan_tests+=':FileAsks.*:HeaderJournalOnACard.AMountSet*:RecordingWatchTest.*'
tsan_pattern="^($(sed 's/\./\\./g; s/\*/.*/g; s/:/|/g' <<<"$tsan_tests"))\$"
# Qt's own races are not the program's (scripts/tsan-qt.supp); a test that starts a process forks first.
QUON_ONE_PROCESS_FILTER="$tsan_tests" \
      TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$PWD/scripts/tsan-qt.supp" \
      ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300 -R "$tsan_pattern"

# Every file reader's libFuzzer target replays its stored inputs (the seeds and every earlier finding) and
# runs a fixed number of new inputs from a fixed seed on one core: the same answer every time for a commit,
# wherever the tree lies (docs/fuzzing.md). A finding fails the run and its input stays in
# build-fuzz/fuzz/findings/.
stage fuzz
scripts/fuzz.sh --ci
