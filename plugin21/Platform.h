// What this build needs of the operating system, behind one small layer:
// the debugger output channel, GL entry-point lookup and the steady clock.
#pragma once

#include <cstdint>

namespace platform {

// Writes a text to the debugger output channel: OutputDebugStringA on
// Windows; elsewhere the installed sink, which does nothing by default.
void DebugOutput(const char* text);

// Replaces the debugger output channel (tests observe it this way); null
// restores the platform's own.
using DebugSink = void (*)(const char* text);
void SetDebugSink(DebugSink sink);

// Looks an OpenGL entry point up by name in the current context. Windows:
// wglGetProcAddress, then the exports of opengl32.dll for the GL 1.0/1.1
// names that wglGetProcAddress does not give. Elsewhere: eglGetProcAddress.
using GLProc = void (*)();
GLProc GetGLProcAddress(const char* name);

// The steady clock in nanoseconds (the performance counter on Windows).
std::int64_t SteadyNanoseconds();

} // namespace platform
