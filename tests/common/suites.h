#pragma once

// Each suite of the shared form mechanics runs from the one test program.
int runMessageBoxTests(int argc, char** argv);
int runResultListTests(int argc, char** argv);
int runFieldsTests(int argc, char** argv);
int runFormTests(int argc, char** argv);
