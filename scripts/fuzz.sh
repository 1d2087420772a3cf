#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs each for a bounded time from its
# committed corpus (tests/fuzz/corpus/<target>). New inputs go to a scratch directory; a
# failing input is kept in build-fuzz/crashes and fails the run.
#   FUZZ_SECONDS   time per target (default 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_SECONDS:-60}
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DZORV_SANITIZE=ON -DZORV_BUILD_FUZZ=ON -DZORV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_roster fuzz_conditions
# A small quarantine: the run's memory bound is for the code, not for freed blocks kept.
export ASAN_OPTIONS=quarantine_size_mb=16:malloc_context_size=10
export UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/crashes"
status=0
for target in roster conditions; do
    scratch=$(mktemp -d)
    echo "fuzz_$target: ${seconds}s"
    "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=256 -timeout=5 -max_len=131072 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
        "$scratch" "$top/tests/fuzz/corpus/$target" 2>"$build/fuzz_$target.log" || {
        status=1
        tail -n 60 "$build/fuzz_$target.log" >&2
    }
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz_$target.log" || true
    rm -rf "$scratch"
done
exit $status
