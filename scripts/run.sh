#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given recordings, or with the
# bundled one. While it builds, how far the build has got goes to stderr (one line that updates on a
# terminal, a line every tenth of the steps otherwise), so that stdout holds only the program's own output;
# the compiler's messages are kept aside and, when the build fails, shown and the program not started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The progress below reads ninja's own "[done/total] " at the start of each of its lines.
export NINJA_STATUS="[%f/%t] "
log=$(mktemp)

# Keeps every line of the build in the log and shows the steps done out of all.
show_progress() {
  local line done total tenth shown=-1 steps=0 term=0
  [ -t 2 ] && term=1
  [ $term = 1 ] && printf '\rrun.sh: configuring the build...\033[K' >&2
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || continue
    # ninja's check of its own build files, before the build proper, is no step of it.
    [[ $line == *"Re-checking globbed directories"* || $line == *"Re-running CMake"* ]] && continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    if [ $term = 1 ]; then
      printf '\rrun.sh: building the program: %d of %d steps (%d%%)\033[K' "$done" "$total" \
             $((done * 100 / total)) >&2
    else
      tenth=$((done * 10 / total))
      if [ "$total" != "$steps" ] || [ "$tenth" -gt "$shown" ]; then
        steps=$total shown=$tenth
        echo "run.sh: building the program: $done of $total steps" >&2
      fi
    fi
  done
  # The updating line goes once the build is over; a start without anything to build leaves nothing.
  [ $term = 1 ] && printf '\r\033[K' >&2
  return 0
}

if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j "$(nproc)" --target quonview; } 2>&1 | show_progress; then
  cat "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
[ $# -gt 0 ] || set -- samples/demo.MEM
exec build/quonview "$@"
