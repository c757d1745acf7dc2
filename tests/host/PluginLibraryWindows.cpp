/*
 * Implements the loader with LoadLibraryA, FreeLibrary and GetProcAddress, turning a load
 * failure's error code into readable text.
 */
#include "PluginLibraryPlatform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace testhost::loader {

void* Open(const std::string& path, std::string* error)
{
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        const DWORD code = GetLastError();
        // Starts empty so the report still ends cleanly when FormatMessageA writes nothing.
        char message[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                       sizeof message, nullptr);
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "LoadLibraryA failed (error %lu) for ",
                      static_cast<unsigned long>(code));
        *error = prefix + path + ": " + message;
    }
    return module;
}

void Close(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

void* Find(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

} // namespace testhost::loader
