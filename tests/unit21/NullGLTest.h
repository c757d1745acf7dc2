// A fixture whose plug-in GL entry points do no driver work (the test host's
// null driver): for counting the plug-in's own calls and allocations.
#pragma once

#include "GLLoader.h"
#include "GlContext.h"
#include "NullGL.h"

#include <gtest/gtest.h>

#include <string>

class NullGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testhost::nullgl::Reset();
        SetGLResolver(&testhost::nullgl::Resolve);
        ASSERT_NE(LoadGLFunctions(), 0) << "the null driver did not load";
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
