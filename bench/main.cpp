#include "bench/Pairs.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The application object lives in main, not in a static: a static one is torn down
// after the platform's own objects at exit and crashes there.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const auto reporter = pairReporter();
    benchmark::RunSpecifiedBenchmarks(reporter.get());
    benchmark::Shutdown();
    return 0;
}
