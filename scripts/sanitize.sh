#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into a folder of
# its own and runs tests there; any finding fails the run.
#
#   scripts/sanitize.sh             everything, into build-san: every test, each
#                                   test file compiled alone (so each is checked
#                                   to stand alone), and the demonstration job
#                                   run twice.
#   scripts/sanitize.sh end-to-end  CI's step, into build-san-e2e: only the
#                                   programs the end-to-end tests need, and
#                                   those tests (the demonstration job, the
#                                   order-to-cash cycle, the crash tests). It
#                                   takes the normal build's CMake options, so
#                                   it compiles as the normal build does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-all}"
"$root/scripts/install-deps.sh"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Warnings stay warnings here: the instrumentation makes GCC report paths that
# cannot run (out-of-bounds offsets below a guard, truncation of names whose
# numbers are bounded); the normal builds treat every warning as an error.
sanitized=(-G Ninja -DCMAKE_BUILD_TYPE=Check -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCYCLOR_WARNINGS_AS_ERRORS=OFF)
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs; else every core.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Every finding stops the program with a failure status and its stack. The
# tests of running out of memory ask for more than there is on purpose:
# allocator_may_return_null lets the allocation fail as it does without the
# sanitizer, so the run ends through its own "out of memory" path. The tables
# a run keeps open to its end are closed there (finish in the programs, the
# test main in the tests); the leaks suppressed are explained in their file.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"

case "$mode" in
  all)
    build="${CYCLOR_SANITIZE_DIR:-$root/build-san}"
    cmake -S "$root" -B "$build" "${sanitized[@]}" -DCYCLOR_UNITY_TESTS=OFF > /dev/null
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
    # The demonstration job on a company made afresh, run twice as an operator would.
    rm -rf "$build/demo-company"
    CYCLOR_BUILD_DIR="$build" "$root/scripts/demo.sh"
    CYCLOR_BUILD_DIR="$build" "$root/scripts/demo.sh"
    echo "sanitized build, tests and demonstration job: no findings"
    ;;
  end-to-end)
    build="${CYCLOR_SANITIZE_DIR:-$root/build-san-e2e}"
    cmake -S "$root" -B "$build" "${sanitized[@]}" > /dev/null
    # The programs the tests run (cyclor, suite, makeco) and the test programs
    # that hold the end-to-end tests.
    cmake --build "$build" -j "$jobs" --target cyclor suite makeco cyclor_tests release_tests tools_tests
    # The demonstration job (its company, the load and the orders it makes),
    # order to cash, and the runs killed or failed part-way.
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 \
      -R '^(DemoCompany|DemoOrderToCash|CrashRecovery|ReleaseCrash)\.|^OrderLoadProgram\.Demonstration'
    echo "sanitized end-to-end tests: no findings"
    ;;
  *)
    echo "usage: $0 [end-to-end]" >&2
    exit 2
    ;;
esac
