// The parameter registry of the FFGL 1.6 build and the root of every plug-in
// object: each object carries its own list of parameter descriptions, built
// by its constructor and only read after that.
#pragma once

#include "HostInterface.h"

#include <cstdint>

// One parameter description, one list node.
struct ParamEntry
{
    std::uint32_t index;
    char name[16]; // zero-filled; a 16-character name has no terminator
    std::uint32_t typeCode;
    std::uint32_t elementCount;
    std::uint32_t usage;
    float defaultValue;
    char* defaultText; // owned, released with free; only for ParamType::Text
    ParamEntry* next;
};

class CFFGLPluginManager
{
public:
    CFFGLPluginManager() = default;
    virtual ~CFFGLPluginManager();
    CFFGLPluginManager(const CFFGLPluginManager&) = delete;
    CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

    // Appends a float parameter; the default is clamped to [0, 1] (NaN and
    // negative zero pass). Throws std::bad_alloc when no entry can be had.
    void RegisterParam(std::uint32_t index, const char* name, float defaultValue);

    // Lookups answer from the first entry with the index, in list order.
    const char* QueryParamName(std::uint32_t index) const;       // null when absent
    HostValue QueryParamDefault(std::uint32_t index) const;      // HostFailure when absent
    std::uint32_t QueryParamType(std::uint32_t index) const;     // 0xFFFFFFFF when absent
    std::uint32_t CountParamElements(std::uint32_t index) const; // 0xFFFFFFFF when absent
    std::uint32_t QueryParamUsage(std::uint32_t index) const;    // 0xFFFFFFFF when absent

    bool TimeAware() const { return timeAware; }
    void SetMinInputCount(std::int32_t count) { minInputCount = count; }
    void SetMaxInputCount(std::int32_t count) { maxInputCount = count; }

    const ParamEntry* FindParam(std::uint32_t index) const;

    std::uint32_t paramCount = 0;
    ParamEntry* head = nullptr;
    ParamEntry* tail = nullptr;
    std::int32_t minInputCount = 0;
    std::int32_t maxInputCount = 0;
    bool timeAware = false;
};
