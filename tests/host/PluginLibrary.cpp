/*
 * Wraps the platform loader: Load opens a library and resolves plugMain, unloading again when
 * plugMain is absent. Under AddressSanitizer, KeepLoadedForLeakReports opens a second handle to
 * the same path and stores it in a process-wide map, so the library stays loaded after Unload
 * closes the first handle. StopKeeping closes that extra handle and removes it from the map.
 */
#include "PluginLibrary.h"
#include "PluginLibraryPlatform.h"

#include <map>

#if defined(__SANITIZE_ADDRESS__)
#define QVOR_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVOR_LEAK_SANITIZER 1
#endif
#endif

namespace testhost {

namespace {

// The handles that keep libraries loaded for the leak report, by path.
std::map<std::string, void*>& Kept()
{
    // Allocated and never deleted, so the map is still usable while static destructors run.
    static auto* kept = new std::map<std::string, void*>; // outlives every static destructor
    return *kept;
}

} // namespace

void PluginLibrary::KeepLoadedForLeakReports() const
{
#ifdef QVOR_LEAK_SANITIZER
    // At most one extra handle per path; later calls for the same path do nothing.
    if (handle == nullptr || Kept().count(path) != 0)
        return;
    std::string ignored;
    if (void* extra = loader::Open(path, &ignored))
        Kept()[path] = extra;
#endif
}

void PluginLibrary::StopKeeping(const std::string& path)
{
    const auto kept = Kept().find(path);
    if (kept == Kept().end())
        return;
    loader::Close(kept->second);
    Kept().erase(kept);
}

bool PluginLibrary::Load(const std::string& path, std::string* error)
{
    // The previous library is released first, and the path is stored even when opening fails.
    Unload();
    this->path = path;
    std::string ignored;
    handle = loader::Open(path, error != nullptr ? error : &ignored);
    if (handle == nullptr)
        return false;
    plugMain = reinterpret_cast<hostrec::PlugMainFn>(loader::Find(handle, "plugMain"));
    if (plugMain == nullptr) {
        if (error != nullptr)
            *error = "plugMain is not exported by " + path;
        // Unload clears the handle, so IsLoaded answers false after a failed Load.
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
