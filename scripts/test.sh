#!/usr/bin/env bash
# Builds everything and runs every test: first a normal build, then once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the worker-thread tests under ThreadSanitizer; last every file reader's
# fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Let a fresh clone reuse the compiler cache of earlier builds in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# The README's first command as a user runs it, the program quitting after start-up; the bundled recording
# must open with its header loaded.
started=$(XDG_CONFIG_HOME="$(mktemp -d)" QUON_INSTANCE_NAME="quonview-ci-$$" QUON_TEST_MODE=quit scripts/run.sh)
echo "$started"
grep -qx "opened $PWD/samples/demo.MEM load status 1" <<<"$started"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUON_SANITIZE=address,undefined \
      -DQUON_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

# The worker-thread tests, the measurement engines, the shared envelope and the text conversion's row
# threads once more under ThreadSanitizer; only the plain C++ tests are built, without Qt.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUON_SANITIZE=thread \
      -DQUON_BUILD_GUI=OFF -DQUON_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build-tsan -j "$jobs" --target test_common test_tools_core test_document
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300 \
      -R '^(WorkerThread|CalcThreadTest|SrchTest|EnvelopeStoreTest|ConvertThreadsTest)\.|^ChunkDocTest\.EveryThreadCount'

# Every file reader's libFuzzer target (clang, AddressSanitizer and UndefinedBehaviorSanitizer) for 20
# seconds on its seeds; a finding fails the run and its input stays in build-fuzz/fuzz/findings/.
scripts/fuzz.sh 20
