#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given recordings, or with the
# bundled one. The build is quiet while it succeeds; when it fails, its output (the compiler's errors) is
# shown and the program is not started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
log=$(mktemp)
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j "$(nproc)" --target quonview; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed (its output is above)" >&2
  exit 1
fi
rm -f "$log"
[ $# -gt 0 ] || set -- samples/demo.MEM
exec build/quonview "$@"
