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
    void* handle = nullptr;
    hostrec::PlugMainFn plugMain = nullptr;
};

} // namespace testhost
