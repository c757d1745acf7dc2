// What the deliverable tests are run against: one library, named on the
// command line, with the build and parameter count it must show, and the
// list of all the libraries built beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

// One library as CMake names it: --library BUILD:N:PATH.
struct LibraryArgument
{
    int build = 0; // 21 or 16
    std::uint32_t paramCount = 0;
    std::string path;
};

struct TestTarget
{
    std::string path;        // the library file
    std::string deliverable; // its deliverable name, e.g. qvorKnobscatter16-v2.1-ffgl21-x64
    int build = 0;           // 21 or 16
    std::uint32_t paramCount = 0;
    std::vector<LibraryArgument> libraries; // every --library, in the order given
};

TestTarget& Target();

// What a test program must be given besides gtest's own options.
enum class Needs {
    Target,    // --plugin, --deliverable, --build and --params (--library optional)
    Libraries, // --library only
};

// The main of the deliverable, mixed, log-line and long-run programs. Reads
// the options above out of argv. With a target, the test filter is narrowed
// to the suites of its build: suites whose names start with "Ffgl21" or
// "Ffgl16" run only for their build. A run in which no case was selected
// fails, so that a filter that matches nothing never passes. Answers the
// process's exit code (2 for a usage error, with a message on stderr).
int RunTests(int argc, char** argv, Needs needs);

} // namespace testhost
