#include "PluginLibrary.h"
#include "PluginLibraryPlatform.h"

namespace testhost {

bool PluginLibrary::Load(const std::string& path, std::string* error)
{
    Unload();
    std::string ignored;
    handle = loader::Open(path, error != nullptr ? error : &ignored);
    if (handle == nullptr)
        return false;
    plugMain = reinterpret_cast<hostrec::PlugMainFn>(loader::Find(handle, "plugMain"));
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
        loader::Close(handle);
    handle = nullptr;
    plugMain = nullptr;
}

void* PluginLibrary::Symbol(const char* name) const
{
    return handle ? loader::Find(handle, name) : nullptr;
}

} // namespace testhost
