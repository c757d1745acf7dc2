/*
 * Parses the host's own options out of argv after gtest has taken its own, storing them in the
 * process-wide TestTarget. RunTests then checks the options the chosen Needs requires, narrows the
 * filter to the target's build, runs every selected test, and treats a run that selected nothing
 * as a failure.
 */
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testhost {

namespace {

// BUILD:N:PATH; the path may hold colons of its own (a drive letter).
bool ParseLibrary(const std::string& value, LibraryArgument* library)
{
    // For "21:3:C:\p.dll" the colons fall at 2 and 4, giving build 21, count 3 and path
    // "C:\p.dll"; fewer than two colons is rejected.
    const auto first = value.find(':');
    const auto second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    // Non-numeric text reads as 0 and is then rejected by the check below.
    library->build = std::atoi(value.substr(0, first).c_str());
    library->paramCount = static_cast<std::uint32_t>(
        std::strtoul(value.substr(first + 1, second - first - 1).c_str(), nullptr, 10));
    library->path = value.substr(second + 1);
    return (library->build == 21 || library->build == 16) && library->paramCount != 0 &&
           !library->path.empty();
}

bool ParseArguments(int* argc, char** argv)
{
    TestTarget& target = Target();
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        // An option given as the last argument has no value, so it is kept as an ordinary
        // argument.
        const bool hasValue = i + 1 < *argc;
        if (hasValue && std::strcmp(argv[i], "--plugin") == 0) {
            target.path = argv[++i];
        } else if (hasValue && std::strcmp(argv[i], "--deliverable") == 0) {
            target.deliverable = argv[++i];
        } else if (hasValue && std::strcmp(argv[i], "--build") == 0) {
            target.build = std::atoi(argv[++i]);
        } else if (hasValue && std::strcmp(argv[i], "--params") == 0) {
            target.paramCount = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (hasValue && std::strcmp(argv[i], "--library") == 0) {
            LibraryArgument library;
            if (!ParseLibrary(argv[++i], &library)) {
                std::fprintf(stderr, "--library takes BUILD:N:PATH, not %s\n", argv[i]);
                return false;
            }
            target.libraries.push_back(library);
        } else {
            // Unrecognised arguments are moved to the front in their original order.
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    // Keeps argv null-terminated like a C main's; kept never exceeds the original count.
    argv[kept] = nullptr;
    return true;
}

bool HasTarget()
{
    const TestTarget& target = Target();
    return !target.path.empty() && !target.deliverable.empty() &&
           (target.build == 21 || target.build == 16) && target.paramCount != 0;
}

// Only the suites of the target's build, and those of neither build.
void NarrowFilterToTheBuild()
{
    // With build 21 a filter "*" becomes "*-Ffgl16*", and "A*-B*" becomes "A*-B*:Ffgl16*", joining
    // the existing negative patterns.
    const std::string other = Target().build == 21 ? "Ffgl16*" : "Ffgl21*";
    std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter.find('-') == std::string::npos)
        filter += "-" + other;
    else
        filter += ":" + other;
    ::testing::GTEST_FLAG(filter) = filter;
}

} // namespace

TestTarget& Target()
{
    static TestTarget target;
    return target;
}

int RunTests(int argc, char** argv, Needs needs)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!ParseArguments(&argc, argv))
        return 2;
    if (needs == Needs::Target && !HasTarget()) {
        std::fprintf(stderr,
                     "usage: %s --plugin FILE --deliverable NAME --build 21|16 --params N "
                     "[--library BUILD:N:FILE]... [gtest options]\n",
                     argv[0]);
        return 2;
    }
    // Needs::Libraries checks only that at least one --library was given.
    if (needs == Needs::Libraries && Target().libraries.empty()) {
        std::fprintf(stderr, "usage: %s --library BUILD:N:FILE... [gtest options]\n", argv[0]);
        return 2;
    }
    if (needs == Needs::Target)
        NarrowFilterToTheBuild();
    const int status = RUN_ALL_TESTS();
    // A listing run is excluded, since listing selects tests without running any.
    if (status == 0 && !::testing::GTEST_FLAG(list_tests) &&
        ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no case matches the filter \"%s\": a run of nothing fails\n",
                     ::testing::GTEST_FLAG(filter).c_str());
        return 1;
    }
    return status;
}

} // namespace testhost
