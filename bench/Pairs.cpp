/*
 * Keeps the declared program/floor pairs in a process-wide list and prints their time ratios after
 * Google Benchmark's run. PairReporter prints runs as the console reporter does and records, per
 * run name, either per-iteration times from each repetition or the median aggregate alone.
 * Finalize matches each recorded run whose function is a pair's program with the floor run of the
 * same arguments, and prints the ratio of their median real and CPU times.
 */
#include "bench/Pairs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A function-local static, so declarePair works from static initialisers in any translation unit,
// whatever order they run in.
std::vector<std::pair<std::string, std::string>>& pairs() {
    static std::vector<std::pair<std::string, std::string>> all;
    return all;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    const size_t n = values.size();
    // An even count averages the two middle values: {1, 2, 4, 9} gives 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Times {
    std::vector<double> real; // per iteration, one per repetition (or the median alone)
    std::vector<double> cpu;
    bool fromMedian = false;
};

// "BM_X/1000" -> {"BM_X", "/1000"}: the pair is declared by function name, and its two
// sides are matched argument by argument.
std::pair<std::string, std::string> splitName(const std::string& name) {
    const size_t slash = name.find('/');
    return slash == std::string::npos ? std::pair{name, std::string()}
                                      : std::pair{name.substr(0, slash), name.substr(slash)};
}

class PairReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            Times& t = m_times[run.run_name.str()];
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // Only the aggregates are reported (--benchmark_report_aggregates_only):
                // the median stands for the repetitions.
                const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
                // Dividing by the unit's multiplier gives seconds, the same unit as the
                // accumulated times below.
                t.real = {run.GetAdjustedRealTime() / perSecond};
                t.cpu = {run.GetAdjustedCPUTime() / perSecond};
                t.fromMedian = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !t.fromMedian) {
                t.real.push_back(run.real_accumulated_time / double(run.iterations));
                t.cpu.push_back(run.cpu_accumulated_time / double(run.iterations));
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [program, floor] : pairs()) {
            for (const auto& [name, times] : m_times) {
                const auto [function, args] = splitName(name);
                if (function != program)
                    continue;
                // For BM_Program/1000 with floor BM_Floor the lookup is BM_Floor/1000. A program
                // run whose floor did not run with the same arguments prints nothing.
                const auto other = m_times.find(floor + args);
                if (other == m_times.end())
                    continue;
                // The header is printed once, before the first matched pair, and not at all when
                // nothing matched.
                if (!header) {
                    std::printf("\n%-48s %-40s %8s %8s\n", "program", "floor", "real", "cpu");
                    header = true;
                }
                std::printf("%-48s %-40s %7.2fx %7.2fx\n", name.c_str(), (floor + args).c_str(),
                            median(times.real) / median(other->second.real),
                            median(times.cpu) / median(other->second.cpu));
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, Times> m_times;
};

} // namespace

int declarePair(const char* program, const char* floor) {
    pairs().emplace_back(program, floor);
    // The count only gives the macro's static variable something to be initialised with.
    return int(pairs().size());
}

std::unique_ptr<benchmark::BenchmarkReporter> pairReporter() {
    return std::make_unique<PairReporter>();
}
