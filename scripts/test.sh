#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${CYCLOR_BUILD_DIR:-$root/build}"
# As many tests at once as the build's jobs: CTEST_PARALLEL_LEVEL, else
# CMAKE_BUILD_PARALLEL_LEVEL, when set; else every core.
jobs="${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
