#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz (build-fuzz-explore to explore) and runs them.
#   scripts/fuzz.sh --build     builds everything in build-fuzz, the test programs too, and runs nothing:
#                               every library there is checked by AddressSanitizer and
#                               UndefinedBehaviorSanitizer, so scripts/test.sh runs the tests of this one
#                               build and then its fuzz targets.
#   scripts/fuzz.sh --ci        what CI runs, the same answer every time for one build of a commit, whichever
#                               cores it runs on, first run on a machine or not (docs/fuzzing.md): each target
#                               replays its stored inputs (the seeds and every earlier finding in
#                               fuzz/regressions/<target>/), then runs a fixed number of new inputs from a
#                               fixed seed, on one core, each run in a memory file system, home and temporary
#                               folder of its own, new and empty.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#                               explores for SECONDS per target (default 20, every target) from the stored
#                               inputs and the corpus it grew before in build-fuzz-explore/fuzz/corpus/, with
#                               the targets built in that folder of their own. Run it on
#                               the surfaces a change touches before the change lands, e.g.
#                               scripts/fuzz.sh 600 fuzz_join fuzz_recording
# A finding fails the run and its input stays in <build folder>/fuzz/findings/; once the fault is fixed, the
# input goes to fuzz/regressions/<target>/ so that every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=explore
seconds=20
case "${1:-}" in
  --build) mode=build; shift ;;
  --ci) mode=ci; shift ;;
  ''|-*) ;;
  *) seconds=$1; shift ;;
esac
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# The build and the runs go through a name of this tree of fixed length, /tmp/quonview-fuzz-<8 hex digits>,
# a link to it: the sanitizers write the sources' paths into the programs, and their length moves the
# programs' layout, on which a few of the sanitizers' checks branch (by the address of a class's table), so
# that a tree cloned into a folder of another length reached other edges. Through the link the fuzz stage's
# answer is the same for the same commit wherever the tree lies. A build folder configured by the tree's own
# path before is configured anew.
tree=$(pwd -P)
link=/tmp/quonview-fuzz-$(printf '%s' "$tree" | sha1sum | cut -c1-8)
ln -sfn "$tree" "$link"
export CCACHE_BASEDIR="$link"

# Asserts stay on; -O1, line tables only and a few library sources as one unit keep the compile short while
# the fuzzer still runs fast and a report still names file and line. The test programs' own sources are
# compiled unoptimised: the libraries do the work. CI's build (build-fuzz) records the edges an input
# reaches, all its fixed runs use; exploring builds build-fuzz-explore, whose fuzzed code records the
# values its comparisons make too, which lead the fuzzer through a magic number or a length check.
build=build-fuzz
cmp=OFF
if [ "$mode" = explore ]; then
  build=build-fuzz-explore
  cmp=ON
fi
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$link" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$link" -B "$link/$build" -G Ninja -DCMAKE_CXX_COMPILER=/usr/bin/clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DQUON_UNITY_LIBS=ON -DQUON_TEST_OPTIONS=-O0 \
      -DQUON_BUILD_FUZZ=ON -DQUON_FUZZ_TRACE_CMP="$cmp" -DQUON_BUILD_GUI=ON -DQUON_BUILD_BENCH=OFF >/dev/null
if [ "$mode" = build ]; then
  exec cmake --build "$link/$build" -j "$(nproc)"
fi
cmake --build "$link/$build" -j "$(nproc)" --target fuzz_all

# Absolute paths: a target works in a scratch folder of its own.
dir="$link/$build/fuzz"
# The targets write scratch files and flush them as the program does; in memory that costs nothing. (CI's
# runs have a memory file system of their own, below.)
[ "$mode" = ci ] || { [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$dir"/seeds/fuzz_*/; do targets+=("$(basename "$seeds")"); done
fi
mkdir -p "$dir/findings" "$dir/dict"
fixed=()
setarch -R true 2>/dev/null && fixed=(setarch -R)

# In CI each run of a target (its replay, then its new inputs) starts in a folder of its own, new and empty,
# that nothing else on the machine uses and nothing outlives: a memory file system (tmpfs) mounted on
# $runs/<target> in a mount namespace of the run's own, which holds its home, its temporary folder, its
# runtime folder and the corpus the fuzzer grows. The targets reach code that lists folders, numbers files
# and judges the file system (its kind, the owners and modes of what lies there), so a shared temporary
# folder, a disk or a home kept from the run before would each change the code an input reaches: a disk
# lists a folder in the order of a hash of the names (seeded anew by each mkfs), where a tmpfs lists the
# order the files were made in; a tmpfs of its own numbers its files from the start in every run, where a
# shared one counts on with every program of the machine. Where the caller is not root the namespace maps it
# to root, so that the owner checks take one path on every machine. Where the system makes no namespace
# (a container without the right), the folder is made anew on the file system of /tmp, and the stage says so.
runs="$link.runs"
own_fs=()
if [ "$mode" = ci ]; then
  rm -rf "$runs"
  mkdir -p "$runs/probe"
  own_fs=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || own_fs+=(--map-root-user)
  if ! "${own_fs[@]}" mount -t tmpfs quonfuzz "$runs/probe" 2>/dev/null; then
    own_fs=()
    echo "No mount namespace here: each run's folder is made anew in $runs, on the file system of /tmp;" \
         "the figures may differ from those of a machine where the runs have a file system of their own."
  fi
  rmdir "$runs/probe"
fi
# Runs inside a run's folder (given after whether the run has a file system of its own): mounts that file
# system, makes the run's folders, each closed to others, and sets the mask the program's files are made with.
# shellcheck disable=SC2016
in_own_folder='set -e; own=$1 run=$2; shift 2; [ "$own" = 0 ] || mount -t tmpfs -o mode=0755 quonfuzz "$run"
mkdir -m 0700 "$run/home" "$run/tmp" "$run/runtime" "$run/corpus"; umask 022; exec "$@"'

# New inputs each target runs in CI: about 15 seconds of one core of a quiet development machine each, so
# that on two cores the stage keeps within the 20 seconds a target had when CI explored for a fixed time.
ci_runs() {
  case "$1" in
    fuzz_settings_draw) echo 1300 ;;
    fuzz_batch_convert) echo 3500 ;;
    fuzz_profile) echo 3700 ;;
    fuzz_recording) echo 4200 ;;
    fuzz_wave_setting) echo 8000 ;;
    fuzz_header_rewrite|fuzz_join) echo 9000 ;;
    fuzz_print_readers) echo 12000 ;;
    fuzz_time_texts) echo 16000 ;;
    fuzz_page_template) echo 56000 ;;
    fuzz_calc_settings) echo 80000 ;;
    fuzz_phrase_file) echo 150000 ;;
    fuzz_header_journal) echo 200000 ;;
    fuzz_in_place_write) echo 30000 ;;
    *) echo 700000 ;;
  esac
}

# The stored inputs of a target: the seeds written at build time and the regression inputs kept in the
# repository.
stored_inputs() {
  echo "$dir/seeds/$1"
  [ -d "fuzz/regressions/$1" ] && echo "$link/fuzz/regressions/$1"
  return 0
}

# The stored inputs of a target as one list of files, by name: the fuzzer shuffles the inputs it is given
# by its seed and then orders them by size, so that of inputs of the same size the one listed first by the
# folder comes first, in the order a file system lists a folder. Written to $dir/stored/<target>.
list_stored_inputs() {
  local t=$1 folder file files=()
  while read -r folder; do
    while IFS= read -r file; do
      files+=("$folder/$file")
    done < <(cd "$folder" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  done < <(stored_inputs "$t")
  if printf '%s\n' "${files[@]}" | grep -q ,; then
    echo "A stored input's name holds a comma, which the fuzzer's list of inputs cannot hold" >&2
    return 1
  fi
  mkdir -p "$dir/stored"
  (IFS=,; printf '%s' "${files[*]}") >"$dir/stored/$t"
}

# Runs a command in the tree's link with the run's folder $1 made new and empty, which goes when the
# command ends.
in_own_run() {
  local run=$1 rc=0
  shift
  rm -rf "$run"
  mkdir -p "$runs"
  mkdir -m 0755 "$run"
  if [ ${#own_fs[@]} -gt 0 ]; then
    (cd "$link" && "${own_fs[@]}" sh -c "$in_own_folder" sh 1 "$run" "$@") || rc=$?
  else
    (cd "$link" && sh -c "$in_own_folder" sh 0 "$run" "$@") || rc=$?
  fi
  rm -rf "$run"
  return $rc
}

run_target() {
  local t=$1 core=$2 word words=() dict=() stored=()
  # The dictionaries of a target's input, joined into one (libFuzzer takes a single file).
  case "$t" in
    fuzz_recording|fuzz_header_rewrite|fuzz_time_texts) words=(recording) ;;
    fuzz_batch_convert|fuzz_join|fuzz_settings_draw) words=(recording next_file) ;;
    fuzz_header_journal) words=(header_journal) ;;
    fuzz_in_place_write) words=(next_file) ;;
    fuzz_page_template) words=(page_template) ;;
    fuzz_project_file) words=(project_file) ;;
    fuzz_phrase_file) words=(phrase_file) ;;
  esac
  if [ ${#words[@]} -gt 0 ]; then
    for word in "${words[@]}"; do cat "fuzz/dict/$word.dict"; done >"$dir/dict/$t.dict"
    dict=(-dict="$dir/dict/$t.dict")
  fi
  mapfile -t stored < <(stored_inputs "$t")
  rm -f "$dir/$t.failed"
  local common=(-rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/$t-")
  if [ "$mode" = ci ]; then
    # The targets run the program's threads and timed choices on their calling thread, as on a machine
    # where no time passes (common/repeatable_runs.h), so that the code an input reaches depends on the
    # input alone. Fixed addresses (setarch -R, where the system allows it): the sanitizers' type checks
    # cache by address, and which of their branches an input takes would otherwise change from run to run.
    # The fuzzer is steered by which edges an input reaches, not by how often (-use_counters=0) nor by the
    # values it compares (-use_cmp=0), which follow more of the machine than the edges do (the fonts'
    # metrics, a recording's real path), and it never rereads its corpus on a timer (-reload=0). The new
    # inputs it keeps go to the run's own corpus, so that nothing a run leaves behind changes the next one;
    # the stored inputs come as one list in a fixed order; the timeout is generous for slow machines. A
    # target starts in the tree's link with the same few variables whatever the caller had: the size of
    # the environment and of the arguments places the stack, and with it the alignment of what lies on it,
    # on which vectorised loops branch. Its home, temporary and runtime folders are the run's own; the time
    # zone (the GPS export's times) and the mask of new files' modes (which the writers read and judge) are
    # fixed.
    local run="$runs/$t"
    local clean=(env -i PATH=/usr/bin:/bin HOME="$run/home" TMPDIR="$run/tmp" XDG_RUNTIME_DIR="$run/runtime"
                 LANG=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen)
    local inputs=(-seed_inputs=@"$dir/stored/$t" "$run/corpus")
    {
      list_stored_inputs "$t" &&
      echo "replaying the stored inputs of $t" &&
      in_own_run "$run" "${clean[@]}" taskset -c "$core" "$dir/$t" "${common[@]}" -timeout=60 -runs=0 "${inputs[@]}" &&
      echo "running $(ci_runs "$t") new inputs of $t from seed 1" &&
      in_own_run "$run" "${clean[@]}" "${fixed[@]}" taskset -c "$core" "$dir/$t" "${dict[@]}" "${common[@]}" \
          -timeout=60 -use_counters=0 -use_cmp=0 -reload=0 -seed=1 -runs="$(ci_runs "$t")" "${inputs[@]}"
    } >"$dir/$t.log" 2>&1 || touch "$dir/$t.failed"
  else
    local corpus="$dir/corpus/$t"
    mkdir -p "$corpus"
    "$dir/$t" "${dict[@]}" "${common[@]}" -timeout=10 -max_total_time="$seconds" "$corpus" "${stored[@]}" \
        >"$dir/$t.log" 2>&1 || touch "$dir/$t.failed"
  fi
}

# The targets run side by side, one worker per core this process may use, each taking every n-th target in
# turn (in CI pinned to its core); each target writes its own log, and the logs are shown in the targets'
# order once every run has ended.
mapfile -t cores < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
                     awk -F- '{ if (NF == 2) for (i = $1; i <= $2; ++i) print i; else print $1 }')
workers=${#cores[@]}
[ "$workers" -le ${#targets[@]} ] || workers=${#targets[@]}
for ((w = 0; w < workers; ++w)); do
  (
    for ((i = w; i < ${#targets[@]}; i += workers)); do run_target "${targets[$i]}" "${cores[$w]}"; done
  ) &
done
wait
[ "$mode" != ci ] || rm -rf "$runs"
failed=()
for t in "${targets[@]}"; do
  if [ "$mode" = ci ]; then echo "== $t: stored inputs, then $(ci_runs "$t") new ones"; else echo "== $t: $seconds s"; fi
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
