#!/bin/sh
# Runs a GoogleTest program once for all of its tests and answers for each test from that run's results,
# so that ctest still lists and reports every test by its name. ctest calls it in place of the program:
#   gtest_one_process.sh RESULTS_FILE PROGRAM --gtest_list_tests          lists the tests (the program's own)
#   gtest_one_process.sh RESULTS_FILE PROGRAM --all                       runs every test, keeps the results
#   gtest_one_process.sh RESULTS_FILE PROGRAM --gtest_filter=Suite.Test   one test's result
# The whole run is the program's first ctest test (a fixture that every other test of the program
# requires), so the others only read its results and never hold a ctest slot while it runs. A test asked
# without it runs the whole program itself, under a lock. Only for programs whose tests hold no
# process-wide state, since here they all share one process. QUON_ONE_PROCESS_FILTER, where set, is the
# GoogleTest filter of the whole run (a run that asks for a few tests only).
results=$1
program=$2
shift 2
run_all() {
  rm -f "$results"
  "$program" ${QUON_ONE_PROCESS_FILTER:+--gtest_filter="$QUON_ONE_PROCESS_FILTER"} \
      --gtest_output="xml:$results.part" >"$results.log" 2>&1
  if [ -s "$results.part" ]; then mv "$results.part" "$results"; else : >"$results"; fi
}
case "$1" in
  --gtest_filter=*) ;;
  --all)
    (
      flock 9
      run_all
    ) 9>"$results.lock"
    tail -n 3 "$results.log"
    exit 0 ;;
  *) exec "$program" "$@" ;;
esac
full=${1#--gtest_filter=}
suite=${full%%.*}
name=${full#*.}

(
  flock 9
  [ -e "$results" ] || run_all
) 9>"$results.lock"

if [ ! -s "$results" ]; then
  echo "$program stopped before it wrote its results; the end of its output ($results.log):"
  tail -n 60 "$results.log"
  exit 1
fi
awk -v suite="$suite" -v name="$name" '
  !found && index($0, "<testcase name=\"" name "\"") && index($0, " classname=\"" suite "\"") {
    found = 1
    if ($0 ~ /result="skipped"/) skipped = 1
    if ($0 ~ /\/>$/) exit
    next
  }
  found && /<\/testcase>/ { exit }
  found && /<failure/ { failed = 1; infail = 1; sub(/.*<!\[CDATA\[/, "") }
  found && infail {
    line = $0
    if (sub(/\]\]><\/failure>.*/, "", line)) infail = 0
    print line
  }
  END {
    if (!found) { print suite "." name " did not run in the whole program'"'"'s run"; exit 1 }
    if (failed) { print "[  FAILED  ] " suite "." name; exit 1 }
    if (skipped) print "[  SKIPPED ] " suite "." name
    else print "[       OK ] " suite "." name
  }' "$results"
status=$?
[ $status -ne 0 ] && echo "(the whole program's output: $results.log)"
exit $status
