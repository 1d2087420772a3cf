#pragma once

#include <benchmark/benchmark.h>

#include <memory>

// Each figure of the program is paired with its floor, the same work through the raw
// engine API, run in the same process: the machines are noisy, ratios are not. A pair
// is declared once beside its two benchmarks; after the run, a line per pair (and per
// argument both sides ran with) gives the program's median time over the floor's.
int declarePair(const char* program, const char* floor);

#define ZORV_BENCH_PAIR_NAME2(line) zorv_bench_pair_##line
#define ZORV_BENCH_PAIR_NAME(line) ZORV_BENCH_PAIR_NAME2(line)
#define ZORV_BENCH_PAIR(program, floor) \
    [[maybe_unused]] static const int ZORV_BENCH_PAIR_NAME(__LINE__) = declarePair(#program, #floor)

// The console reporter plus the ratio of every declared pair at the end of the run.
std::unique_ptr<benchmark::BenchmarkReporter> pairReporter();
