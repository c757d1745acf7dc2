// The one-time GL load of a 2.1 deliverable, as a fresh process sees it.
#include "LibraryHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using hostrec::kFailure;
using hostrec::Word;

// Runs in a fresh process: loads the library, asks for an instance with no
// GL context current, then again with one. Exits 0 when both fail with the
// failure word; otherwise with a bit for each step that went wrong.
[[noreturn]] void InstantiateWithoutThenWithAContext()
{
    libhost::Library library;
    std::string error;
    if (!library.Load(&error)) {
        std::fprintf(stderr, "load: %s\n", error.c_str());
        std::exit(64);
    }
    const hostrec::ViewportRecord viewport{0, 0, 64, 64};
    int wrong = 0;
    const Word withoutContext = library.Call(hostcode::CreateGLInstance, &viewport);
    if (withoutContext != kFailure) {
        std::fprintf(stderr, "without a context: %s\n", libhost::Hex64(withoutContext).c_str());
        wrong |= 1;
    }
    auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    if (context == nullptr) {
        std::fprintf(stderr, "GL: %s\n", error.c_str());
        std::exit(65);
    }
    const Word withContext = library.Call(hostcode::CreateGLInstance, &viewport);
    if (withContext != kFailure) {
        std::fprintf(stderr, "with a context after a failed load: %s\n", libhost::Hex64(withContext).c_str());
        wrong |= 2;
    }
    if (!library.Close())
        wrong |= 4;
    context.reset();
    std::exit(wrong);
}

TEST(Ffgl21GLLoad, AFirstInstantiationWithoutAContextFailsEveryLaterOne)
{
    // A fresh process in which nothing has loaded the library yet: re-run
    // rather than forked, which also works where there is no fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InstantiateWithoutThenWithAContext(), ::testing::ExitedWithCode(0), "");
}

} // namespace
