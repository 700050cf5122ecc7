#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${CYCLOR_BUILD_DIR:-$root/build}"
# CYCLOR_BUILD_TYPE: Check (the default: what the tests run on), Release
# (benchmarks), Debug or RelWithDebInfo (a debugger).
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CYCLOR_BUILD_TYPE:-Check}"
fi
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs; else every core.
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
