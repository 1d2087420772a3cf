/*
 * Runs each suite in turn under one QApplication and exits with the sum of their failure counts.
 */
#include "suites.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto run : {runMessageBoxTests, runResultListTests, runFieldsTests, runFormTests})
        failures += run(argc, argv);
    return failures;
}
