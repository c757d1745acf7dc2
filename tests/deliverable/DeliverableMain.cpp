// Runs the deliverable cases against the one library named on the command line.
#include "TestTarget.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!testhost::ParseTargetArguments(&argc, argv))
        return 2;
    return RUN_ALL_TESTS();
}
