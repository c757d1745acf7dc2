/*
 * Keeps each object's parameter descriptions in a singly linked list: RegisterParam appends at the
 * tail, every query finds its entry through FindParam, and the destructor frees each node and any
 * text it owns. Lookups take the first match, so an entry with a repeated index is never reached.
 */
#include "FFGLPluginManager.h"

#include <cstdlib>

namespace {
// The answer of the type, element-count and usage queries for an index that has no entry.
constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;
}

CFFGLPluginManager::~CFFGLPluginManager()
{
    ParamEntry* entry = head;
    while (entry != nullptr) {
        ParamEntry* const next = entry->next;
        if (entry->typeCode == static_cast<std::uint32_t>(ParamType::Text) && entry->defaultText != nullptr)
            std::free(entry->defaultText);
        delete entry;
        entry = next;
    }
    head = nullptr;
    tail = nullptr;
}

void CFFGLPluginManager::RegisterParam(std::uint32_t index, const char* name, float defaultValue)
{
    auto* entry = new ParamEntry{};
    entry->index = index;
    bool ended = false;
    // Copies at most 16 bytes and writes zeros from the first terminator on, so nothing past the
    // name's end is read.
    for (std::size_t i = 0; i < sizeof entry->name; ++i) {
        if (!ended && name[i] == '\0')
            ended = true;
        entry->name[i] = ended ? '\0' : name[i];
    }
    entry->typeCode = static_cast<std::uint32_t>(ParamType::Float);
    entry->elementCount = 1;
    entry->usage = static_cast<std::uint32_t>(BufferUsage::Plain);
    // Two comparisons, so that NaN and negative zero are kept as given.
    float clamped = 1.0f < defaultValue ? 1.0f : defaultValue;
    // For example, 1.5 becomes 1 and -0.25 becomes 0; NaN fails both comparisons and stays NaN.
    clamped = 0.0f > clamped ? 0.0f : clamped;
    entry->defaultValue = clamped;
    entry->defaultText = nullptr;
    entry->next = nullptr;

    // In an empty list the entry becomes the head; otherwise it is linked after the old tail.
    if (head == nullptr)
        head = entry;
    if (tail != nullptr)
        tail->next = entry;
    ++paramCount;
    tail = entry;
}

const ParamEntry* CFFGLPluginManager::FindParam(std::uint32_t index) const
{
    for (const ParamEntry* entry = head; entry != nullptr; entry = entry->next) {
        if (entry->index == index)
            return entry;
    }
    return nullptr;
}

const char* CFFGLPluginManager::QueryParamName(std::uint32_t index) const
{
    const ParamEntry* entry = FindParam(index);
    return entry != nullptr ? entry->name : nullptr;
}

HostValue CFFGLPluginManager::QueryParamDefault(std::uint32_t index) const
{
    const ParamEntry* entry = FindParam(index);
    if (entry == nullptr)
        return kFailureWord;
    if (entry->typeCode == static_cast<std::uint32_t>(ParamType::Text))
        return HostValueFromPointer(entry->defaultText);
    // A float default goes back as its bit pattern in the low 32 bits, e.g. 0.5 as 0x3F000000.
    return HostValueFromU32(FloatBits(entry->defaultValue));
}

std::uint32_t CFFGLPluginManager::QueryParamType(std::uint32_t index) const
{
    const ParamEntry* entry = FindParam(index);
    return entry != nullptr ? entry->typeCode : kAbsent;
}

std::uint32_t CFFGLPluginManager::CountParamElements(std::uint32_t index) const
{
    const ParamEntry* entry = FindParam(index);
    return entry != nullptr ? entry->elementCount : kAbsent;
}

std::uint32_t CFFGLPluginManager::QueryParamUsage(std::uint32_t index) const
{
    const ParamEntry* entry = FindParam(index);
    return entry != nullptr ? entry->usage : kAbsent;
}
