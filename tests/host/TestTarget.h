// What the deliverable tests are run against: one library, named on the
// command line, with the build and parameter count it must show.
#pragma once

#include <cstdint>
#include <string>

namespace testhost {

struct TestTarget
{
    std::string path;        // the library file
    std::string deliverable; // its deliverable name, e.g. qvorKnobscatter16-v2.1-ffgl21-x64
    int build = 0;           // 21 or 16
    std::uint32_t paramCount = 0;
};

TestTarget& Target();

// Reads --plugin, --deliverable, --build and --params out of argv (removing
// them) and narrows the test filter to the suites of that build: suites whose
// names start with "Ffgl21" or "Ffgl16" run only for their build. Answers
// false with a message on stderr when an option is missing.
bool ParseTargetArguments(int* argc, char** argv);

} // namespace testhost
