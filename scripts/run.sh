#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given recordings, or with the
# bundled one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quonview >/dev/null
[ $# -gt 0 ] || set -- samples/demo.MEM
exec build/quonview "$@"
