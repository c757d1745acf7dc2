#include "PluginLibrary.h"

#include <dlfcn.h>

namespace testhost {

bool PluginLibrary::Load(const std::string& path, std::string* error)
{
    Unload();
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr)
            *error = dlerror();
        return false;
    }
    plugMain = reinterpret_cast<hostrec::PlugMainFn>(dlsym(handle, "plugMain"));
    if (plugMain == nullptr) {
        if (error != nullptr)
            *error = "plugMain is not exported by " + path;
        Unload();
        return false;
    }
    return true;
}

void PluginLibrary::Unload()
{
    if (handle != nullptr)
        dlclose(handle);
    handle = nullptr;
    plugMain = nullptr;
}

void* PluginLibrary::Symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

}  // namespace testhost
