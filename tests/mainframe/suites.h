#pragma once

// The suites of the application shell, run from the one test program.
int runStartupTests(int argc, char** argv);
int runFrameTests(int argc, char** argv);
int runNavigationTests(int argc, char** argv);
int runShellFormTests(int argc, char** argv);
