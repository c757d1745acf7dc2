#include "Platform.h"

#include <cstdint>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <EGL/egl.h>
#endif

namespace platform16 {

#ifdef _WIN32
GLProc LookupGLProc(const char* name)
{
    const PROC fromContext = wglGetProcAddress(name);
    switch (reinterpret_cast<std::intptr_t>(fromContext)) {
    case -1:
    case 0:
    case 1:
    case 2:
    case 3:
        break;
    default:
        return reinterpret_cast<GLProc>(fromContext);
    }
    const HMODULE module = GetModuleHandleA("opengl32.dll");
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<GLProc>(GetProcAddress(module, name));
}
#else
GLProc LookupGLProc(const char* name)
{
    return eglGetProcAddress(name);
}
#endif

} // namespace platform16

#ifdef _WIN32
// The library entry: every notification is answered TRUE and nothing is done;
// the record is built and freed by the runtime's static initialisation.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#endif
