// The GL 1.3/2.0 entry points of the FFGL 1.6 build. They are bound lazily,
// through glad's on-demand mode, by this build's own lookup; the four GL 1.1
// calls of DirectGL.h are linked from the system GL library instead.
//
// glad's on-demand stub calls whatever the lookup answered, null included.
// So before an instance makes its first GL call (StartGL), every entry point
// that the build calls is looked up and bound at once; when any is missing,
// none is bound and the instance is not started.
#pragma once

namespace gl16 {

using GLProc = void (*)();
using GLLookup = GLProc (*)(const char* name);

// Looks up and binds every GL 1.3/2.0 entry point of the build in the current
// context. Answers true when all are bound (now or by an earlier call); false,
// binding nothing, when any cannot be found. A failure is tried again on the
// next call.
bool BindEntryPoints();

// Test hook: the lookup behind the binding and behind glad's on-demand
// loader (null restores the platform's). It forgets an earlier binding.
void SetGLLookup(GLLookup lookup);

} // namespace gl16
