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
cmake --build "$build" -j "$(nproc)"
