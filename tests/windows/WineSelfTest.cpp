// Checks the wine setup itself, so that a failing deliverable case points at
// the plug-in and not at the runner.
#include "GlContext.h"
#include "HostGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(WineRunner, DeathTestChildReportsItsExitCode)
{
    EXPECT_EXIT(std::exit(3), ::testing::ExitedWithCode(3), "");
}

TEST(WineRunner, DeathTestChildGetsACoreContext)
{
    EXPECT_EXIT(
        {
            std::string error;
            auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
            std::exit(context != nullptr && testhost::GL().GetError() == GL_NO_ERROR ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WineRunner, DebugStringReachesRunner)
{
    OutputDebugStringA("wine-run probe: 1\n");
}
