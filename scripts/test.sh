#!/usr/bin/env bash
# Builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer; the benchmarks are
# built too, so that they keep building, but not run) and runs every suite headless.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build-test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORV_SANITIZE=ON -DZORV_WERROR=ON -DZORV_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
unset QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
cd "$build"
ctest --output-on-failure -j2
# Every suite that works on a register once more, on a throwaway local PostgreSQL server: the
# suites labelled `db` (zorv_add_test labels every suite so unless it is declared FILE_ONLY:
# the encrypted file's own checks, and the suites that touch no register).
if ! "$top/scripts/with-pg.sh" true; then
    # On CI both engines must be tested: a server that cannot start fails the run.
    if [ "${CI:-}" = true ]; then
        echo "test.sh: no throwaway PostgreSQL server could be started" >&2
        exit 1
    fi
    echo "test.sh: no throwaway PostgreSQL server could be started; the server run is skipped" >&2
    exit 0
fi
ZORV_TEST_ENGINE=postgresql "$top/scripts/with-pg.sh" ctest --output-on-failure -j2 -L db
if [ "${CI:-}" = true ]; then
    # A short run of every benchmark (a few milliseconds each, figures not kept): a pair whose
    # raw side cannot read the register, or a benchmark that fails, fails the run. The full
    # run stays manual (bench/).
    if ! (cd "$build" && QT_QPA_PLATFORM=offscreen ZORV_BENCH_SMOKE=1 "$top/scripts/with-pg.sh" ./zorv-bench \
            --benchmark_min_time=0.001 >"$build/bench-smoke.log" 2>&1); then
        tail -n 40 "$build/bench-smoke.log" >&2
        exit 1
    fi
    # The fuzzers too, for a bounded time each (their own clang build; see fuzz.sh).
    "$top/scripts/fuzz.sh"
fi
