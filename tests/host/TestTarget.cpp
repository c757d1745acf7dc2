#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testhost {

TestTarget& Target()
{
    static TestTarget target;
    return target;
}

bool ParseTargetArguments(int* argc, char** argv)
{
    TestTarget& target = Target();
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const bool hasValue = i + 1 < *argc;
        if (hasValue && std::strcmp(argv[i], "--plugin") == 0)
            target.path = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--deliverable") == 0)
            target.deliverable = argv[++i];
        else if (hasValue && std::strcmp(argv[i], "--build") == 0)
            target.build = std::atoi(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--params") == 0)
            target.paramCount = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    argv[kept] = nullptr;
    if (target.path.empty() || target.deliverable.empty() || (target.build != 21 && target.build != 16) ||
        target.paramCount == 0) {
        std::fprintf(stderr,
                     "usage: %s --plugin FILE --deliverable NAME --build 21|16 --params N [gtest options]\n",
                     argv[0]);
        return false;
    }
    const std::string other = target.build == 21 ? "Ffgl16*" : "Ffgl21*";
    std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter.find('-') == std::string::npos)
        filter += "-" + other;
    else
        filter += ":" + other;
    ::testing::GTEST_FLAG(filter) = filter;
    return true;
}

} // namespace testhost
