// A fixture whose plug-in GL entry points do no driver work (the test host's
// fake driver): for counting the plug-in's own calls and allocations.
#pragma once

#include "FakeGL.h"
#include "GLLoader.h"
#include "GlContext.h"

#include <gtest/gtest.h>

#include <string>

class FakeGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testhost::fakegl::Reset();
        SetGLResolver(&testhost::fakegl::Resolve);
        ASSERT_NE(LoadGLFunctions(), 0) << "the fake driver did not load";
    }

    // Puts the real entry points back, for GL tests that run later in the
    // same process.
    void TearDown() override
    {
        SetGLResolver(nullptr);
        std::string error;
        const auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
        if (context)
            LoadGLFunctions();
    }
};
