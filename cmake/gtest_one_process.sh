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
#   gtest_one_process.sh --when-asked RESULTS_FILE PROGRAM ...
# (a Qt test program) does so only where QUON_QT_ONE_PROCESS=1; otherwise each test runs alone, and the
# whole run does nothing. A program run on several screens keeps one run's results for each screen
# (QT_QPA_PLATFORM).
# A run that stops half-way (a crash, a sanitizer's report) writes no results: then each test answers from
# the run's output, the one it stopped in with the end of that output. A run whose tests all passed but
# that ended in failure (a fault after its last test, as the program ends) fails the whole run's test.
when_asked=
if [ "$1" = --when-asked ]; then
  when_asked=1
  shift
fi
results=$1
program=$2
shift 2
if [ -n "$when_asked" ]; then
  if [ "${QUON_QT_ONE_PROCESS:-}" != 1 ]; then
    case "$1" in
      --all) echo "each test of ${program##*/} runs alone (QUON_QT_ONE_PROCESS=1 runs them all in one process)"
             exit 0 ;;
      *) exec "$program" "$@" ;;
    esac
  fi
  results="${results%.xml}-$(printf '%s' "${QT_QPA_PLATFORM##*/}" | tr -c 'A-Za-z0-9.-' _).xml"
fi
run_all() {
  rm -f "$results" "$results.status"
  "$program" ${QUON_ONE_PROCESS_FILTER:+--gtest_filter="$QUON_ONE_PROCESS_FILTER"} \
      --gtest_output="xml:$results.part" >"$results.log" 2>&1
  echo $? >"$results.status"
  if [ -s "$results.part" ]; then mv "$results.part" "$results"; else rm -f "$results.part"; : >"$results"; fi
}
# The test the run was in when it stopped, if any.
stopped_in() {
  awk '/^\[ RUN      \] / { t = $4 } /^\[ +(OK|FAILED|SKIPPED) +\] / && $4 == t { t = "" } END { print t }' "$results.log"
}
case "$1" in
  --gtest_filter=*) ;;
  --all)
    (
      flock 9
      run_all
    ) 9>"$results.lock"
    tail -n 3 "$results.log"
    status=$(cat "$results.status")
    if [ ! -s "$results" ]; then
      echo "${program##*/} stopped (exit status $status) in $(stopped_in | grep . || echo "no test")"
    elif [ "$status" -ne 0 ] && grep -q '<testsuites [^>]*failures="0"' "$results" && \
         grep -q '<testsuites [^>]*errors="0"' "$results"; then
      echo "${program##*/} passed every test and ended with exit status $status; the end of its output:"
      tail -n 60 "$results.log"
      exit 1
    fi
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
  stopped=$(stopped_in)
  if [ -z "$stopped" ] || [ "$stopped" = "$full" ]; then
    echo "${program##*/} stopped ${stopped:+in this test }before it wrote its results; the end of its output ($results.log):"
    tail -n 60 "$results.log"
    exit 1
  fi
  # The test's own lines of the run's output, from its start to its outcome.
  awk -v t="$full" '
    /^\[ RUN      \] / && $4 == t { on = 1 }
    on && /^\[ +(OK|FAILED|SKIPPED) +\] / && $4 == t { outcome = $2; last = $0; exit }
    on { kept = kept $0 "\n" }
    END {
      if (outcome == "") exit 2
      if (outcome == "FAILED") printf "%s", kept
      print last
      if (outcome == "FAILED") exit 1
    }' "$results.log" >"$results.$$"
  status=$?
  if [ $status -eq 2 ]; then
    echo "$full did not run: ${program##*/} stopped in $stopped first (its output: $results.log)"
    status=1
  else
    tail -n 200 "$results.$$"
  fi
  rm -f "$results.$$"
  exit $status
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
