#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-san
# and runs tests there; any finding fails the run. The build takes the normal
# build's CMake options (its unity batches of libraries and test files), so
# it compiles as the normal build does, and leaves out the benchmarks, which
# no test runs.
#
#   scripts/sanitize.sh             every test (CI's step, docs/ci.md).
#   scripts/sanitize.sh end-to-end  only the programs the end-to-end tests
#                                   need, and those tests (the demonstration
#                                   job, the order-to-cash cycle, the crash
#                                   tests): a quick look by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-all}"
"$root/scripts/install-deps.sh"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Warnings stay warnings here: the instrumentation makes GCC report paths that
# cannot run (out-of-bounds offsets below a guard, truncation of names whose
# numbers are bounded); the normal builds treat every warning as an error.
# The test programs compile without optimisation: instrumented, a batch of
# test files costs a third of its time at -O1, and the tests' time is spent in
# the libraries and programs, which keep -O1 (docs/ci.md, "The sanitizers").
sanitized=(-G Ninja -DCMAKE_BUILD_TYPE=Check -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCYCLOR_WARNINGS_AS_ERRORS=OFF
  -DCYCLOR_BENCHMARKS=OFF -DCYCLOR_OPTIMISE_TESTS=OFF)
# CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs; else every core.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
build="${CYCLOR_SANITIZE_DIR:-$root/build-san}"

# Every finding stops the program with a failure status, and its report goes
# to a file of its own in $findings (named after the program and its process
# id): a finding in a process whose status no test looks at still fails the
# run. The tests of running out of memory ask for more than there is on
# purpose: allocator_may_return_null lets the allocation fail as it does
# without the sanitizer, so the run ends through its own "out of memory" path
# (the sanitizer's warning of it, in its own file, is no finding).
# The tables a run keeps open to its end are closed there (finish in the
# programs, the test main in the tests); the leaks suppressed are explained in
# their file.
findings="$build/sanitizer-findings"
report="log_path=$findings/report:log_exe_name=1"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:$report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:$report"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"

case "$mode" in
  all)
    targets=()
    # The power-cut file layer preloaded into an instrumented program does not
    # end it with 125 on a setting it cannot read (no sanitizer report: not a
    # finding); left out until the layer is fitted to the sanitized build.
    tests=(-E '^PowerCut\.ASettingThatCannotBeReadRunsNothing$')
    done_text="sanitized build and every test: no findings"
    ;;
  end-to-end)
    # The programs the tests run (cyclor, suite, makeco) and the test programs
    # that hold the end-to-end tests: the demonstration job (its company, the
    # load and the orders it makes), order to cash, and the runs killed or
    # failed part-way.
    targets=(--target cyclor suite makeco cyclor_tests release_tests tools_tests)
    tests=(-R '^(DemoCompany|DemoOrderToCash|CrashRecovery|ReleaseCrash)\.|^OrderLoadProgram\.Demonstration')
    done_text="sanitized end-to-end tests: no findings"
    ;;
  *)
    echo "usage: $0 [end-to-end]" >&2
    exit 2
    ;;
esac

cmake -S "$root" -B "$build" "${sanitized[@]}" > /dev/null
cmake --build "$build" -j "$jobs" "${targets[@]}"
rm -rf "$findings"
mkdir -p "$findings"
status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 "${tests[@]}" || status=$?
mapfile -t found < <(grep -l -E "ERROR: [A-Za-z]+Sanitizer|runtime error:" -r "$findings" || true)
if ((${#found[@]})); then
  for file in "${found[@]}"; do
    echo "=== $file" >&2
    head -n 60 "$file" >&2
  done
  echo "sanitizer findings in ${#found[@]} process(es); the reports are in $findings" >&2
  exit 1
fi
[ "$status" -eq 0 ] || exit "$status"
echo "$done_text"
