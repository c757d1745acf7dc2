/*
 * Wraps three operating-system services behind free functions: a replaceable debug-output sink, GL
 * entry-point lookup through WGL or EGL, and the steady clock read in nanoseconds.
 */
#include "Platform.h"

#include <chrono>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <EGL/egl.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
void SystemDebugOutput(const char* text)
{
    OutputDebugStringA(text);
}
#else
void SystemDebugOutput(const char*)
{
}
#endif

// Read by DebugOutput; SetDebugSink is its only writer and never stores null.
DebugSink gDebugSink = &SystemDebugOutput;

} // namespace

void DebugOutput(const char* text)
{
    gDebugSink(text);
}

void SetDebugSink(DebugSink sink)
{
    gDebugSink = sink != nullptr ? sink : &SystemDebugOutput;
}

GLProc GetGLProcAddress(const char* name)
{
#ifdef _WIN32
    PROC proc = wglGetProcAddress(name);
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    // Any of these five answers is taken as no entry point, and the name is then looked up among
    // opengl32.dll's exports, giving null when that module is not loaded.
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        HMODULE opengl = GetModuleHandleA("opengl32.dll");
        proc = opengl != nullptr ? GetProcAddress(opengl, name) : nullptr;
    }
    return reinterpret_cast<GLProc>(proc);
#else
    return eglGetProcAddress(name);
#endif
}

std::int64_t SteadyNanoseconds()
{
    // Counted from the steady clock's own epoch, so only differences between two readings carry
    // meaning.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace platform

#ifdef _WIN32
// The library entry: nothing to do on any notification.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#endif
