#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# a folder of its own and runs every test and the demonstration job there; any
# finding fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${CYCLOR_SANITIZE_DIR:-$root/build-san}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Test files compile one by one here, so each is checked to stand alone.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCYCLOR_UNITY_TESTS=OFF > /dev/null
cmake --build "$build" -j "$(nproc)"

# Every finding stops the program with a failure status and its stack. The
# tests of running out of memory ask for more than there is on purpose:
# allocator_may_return_null lets the allocation fail as it does without the
# sanitizer, so the run ends through its own "out of memory" path. The tables
# a run keeps open to its end are closed there (finish in the programs, the
# test main in the tests); the leaks suppressed are explained in their file.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"

ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 600

# The demonstration job on a company made afresh, run twice as an operator would.
rm -rf "$build/demo-company"
CYCLOR_BUILD_DIR="$build" "$root/scripts/demo.sh"
CYCLOR_BUILD_DIR="$build" "$root/scripts/demo.sh"
echo "sanitized build, tests and demonstration job: no findings"
