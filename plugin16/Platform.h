// What the FFGL 1.6 build needs of the operating system: the lookup of GL
// entry points by name (and, on Windows, the library entry DllMain).
#pragma once

namespace platform16 {

using GLProc = void (*)();

// Windows: wglGetProcAddress, falling back to the exports of opengl32.dll
// for the names it does not give (it answers null, 1, 2, 3 or -1 for them).
// Elsewhere: eglGetProcAddress. Null when the name cannot be found.
GLProc LookupGLProc(const char* name);

} // namespace platform16
