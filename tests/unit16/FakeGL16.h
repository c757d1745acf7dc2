// The test host's fake GL driver as the 1.6 build's lookup.
#pragma once

#include "FakeGL.h"
#include "GLEntryPoints.h"

// Starts a case on the fake driver with these settings; the build binds its
// entry points anew.
inline void InstallFakeGL(const testhost::fakegl::Settings& settings = {})
{
    testhost::fakegl::Reset(settings);
    gl16::SetGLLookup(&testhost::fakegl::Resolve);
}

namespace fakegl = testhost::fakegl;
