#include "GlContext.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

TEST(CommonSmoke, LoadsAndAnswersUnknownCode)
{
    testhost::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    EXPECT_EQ(library.Call(3), hostrec::kFailure);
    auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_TRUE(context) << error;
}
