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

// A log line as the 2.1 build writes it: the text, then the newline alone.
TEST(WineRunner, DebugLineReachesRunner)
{
    OutputDebugStringA("wine-run probe: line");
    OutputDebugStringA("\n");
}

// Neither is such a line: the newline inside the text, and another string
// between the text and the newline.
TEST(WineRunner, DebugLineNotSeparate)
{
    OutputDebugStringA("wine-run probe: joined\n");
    OutputDebugStringA("wine-run probe: interrupted");
    OutputDebugStringA("wine-run probe: in between");
    OutputDebugStringA("\n");
}
