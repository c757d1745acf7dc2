/*
 * Loads the library, expects code 3 to answer the failure word with no GL context yet current,
 * then makes a core 4.1 context.
 */
#include "LibraryHost.h"

TEST(CommonSmoke, LoadsAndAnswersUnknownCode)
{
    libhost::Library library;
    std::string error;
    ASSERT_TRUE(library.Load(&error)) << error;
    EXPECT_EQ(library.Call(3), hostrec::kFailure);
    auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_TRUE(context) << error;
}
