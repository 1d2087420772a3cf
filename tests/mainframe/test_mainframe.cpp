/*
 * Runs four test suites in turn under one QApplication and returns their summed failure counts as
 * the exit code.
 */
#include "suites.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto run : {runStartupTests, runFrameTests, runNavigationTests, runShellFormTests})
        failures += run(argc, argv);
    return failures;
}
