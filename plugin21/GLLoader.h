// The one-time load of the OpenGL entry points that this build calls.
#pragma once

#include "Platform.h"

#include <cstdarg>

// Resolves every entry point in the current context. Answers zero when the
// context cannot be read (no glGetString, or for GL 3+ no glGetIntegerv /
// glGetStringi) or when any entry point that the build calls is missing, so
// that the build never calls a missing one; anything else is success.
int LoadGLFunctions();

// Test hook: the lookup that LoadGLFunctions uses (null restores the
// platform's own, platform::GetGLProcAddress).
using GLResolver = platform::GLProc (*)(const char* name);
void SetGLResolver(GLResolver resolver);

// In builds whose loader was generated with call tracing (the test builds),
// the tracer sees every GL call before it is made: its name, its argument
// count and its arguments. Null turns tracing off. Elsewhere it does nothing.
using GLCallTracer = void (*)(const char* name, int argCount, va_list args);
void SetGLCallTracer(GLCallTracer tracer);
