// Loads one deliverable the way a host does and calls its plugMain.
#pragma once

#include "HostRecords.h"

#include <string>

namespace testhost {

class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary() { Unload(); }
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Loads the library and resolves plugMain; answers false and fills
    // `error` when either step fails.
    bool Load(const std::string& path, std::string* error);
    void Unload();
    bool IsLoaded() const { return handle != nullptr; }

    // LeakSanitizer reports at exit, and it names a leak's frames only in
    // the libraries still loaded then. Under it, this keeps the library
    // loaded until the process ends, whatever Unload does later; elsewhere
    // (valgrind keeps the debug information of what was unloaded) it does
    // nothing.
    void KeepLoadedForLeakReports() const;
    // Drops that hold on `path`, so that its next Unload unloads it: for the
    // cases that test unloading.
    static void StopKeeping(const std::string& path);

    // Looks up any exported symbol (null when absent).
    void* Symbol(const char* name) const;

    hostrec::Word Call(std::uint32_t code, hostrec::Word input = 0, void* instance = nullptr) const
    {
        return plugMain(code, input, instance);
    }
    hostrec::Word Call(std::uint32_t code, const void* record, void* instance = nullptr) const
    {
        return plugMain(code, hostrec::FromPointer(record), instance);
    }

private:
    std::string path;
    void* handle = nullptr;
    hostrec::PlugMainFn plugMain = nullptr;
};

} // namespace testhost
