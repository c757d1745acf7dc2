/*
 * Implements the loader with dlopen, dlclose and dlsym.
 */
#include "PluginLibraryPlatform.h"

#include <dlfcn.h>

namespace testhost::loader {

void* Open(const std::string& path, std::string* error)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails Open; RTLD_LOCAL keeps
    // the library's symbols from serving later loads.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        *error = dlerror();
    return handle;
}

void Close(void* handle)
{
    dlclose(handle);
}

void* Find(void* handle, const char* name)
{
    return dlsym(handle, name);
}

} // namespace testhost::loader
