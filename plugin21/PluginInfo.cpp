#include "PluginInfo.h"

#include <cstdlib>
#include <cstring>

PluginInfo* gPluginInfo = nullptr;

namespace {

// The first min(length, size) characters, zeros after; no terminator when
// the text fills the field.
void CopyPadded(char* field, std::size_t size, const char* text)
{
    std::memset(field, 0, size);
    for (std::size_t i = 0; text != nullptr && i < size && text[i] != '\0'; ++i)
        field[i] = text[i];
}

// A heap copy that the record frees; null when there is no memory (the
// record is built while the library loads, where nothing may throw).
void* HeapCopy(const void* data, std::size_t size)
{
    void* copy = std::malloc(size);
    if (copy != nullptr)
        std::memcpy(copy, data, size);
    return copy;
}

char* HeapText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return static_cast<char*>(HeapCopy(text, std::strlen(text) + 1));
}

} // namespace

PluginInfo::PluginInfo(InstanceFactory factory, const char* id, const char* name, std::uint32_t apiMajor,
                       std::uint32_t apiMinor, std::uint32_t pluginMajor, std::uint32_t pluginMinor,
                       std::uint32_t pluginType, const char* description, const char* about,
                       std::uint32_t extendedDataSize, const void* extendedData)
{
    infoBlock.apiMajor = apiMajor;
    infoBlock.apiMinor = apiMinor;
    infoBlock.pluginType = pluginType;
    CopyPadded(infoBlock.pluginName, sizeof infoBlock.pluginName, name);
    CopyPadded(infoBlock.pluginId, sizeof infoBlock.pluginId, id);

    std::memset(&extendedBlock, 0, sizeof extendedBlock);
    extendedBlock.pluginMajor = pluginMajor;
    extendedBlock.pluginMinor = pluginMinor;
    extendedBlock.description = HeapText(description);
    extendedBlock.about = HeapText(about);
    if (extendedDataSize != 0 && extendedData != nullptr) {
        extendedBlock.extendedData = HeapCopy(extendedData, extendedDataSize);
        if (extendedBlock.extendedData != nullptr)
            extendedBlock.extendedDataSize = extendedDataSize;
    }

    this->factory = factory;
    // A record whose texts could not be copied is not registered: the host
    // then finds no plug-in here (GetInfo answers null) rather than a record
    // with a null text it would read through.
    const bool textsCopied = (description == nullptr || extendedBlock.description != nullptr) &&
                             (about == nullptr || extendedBlock.about != nullptr);
    if (textsCopied)
        gPluginInfo = this;
}

PluginInfo::~PluginInfo()
{
    std::free(extendedBlock.about);
    std::free(extendedBlock.description);
    std::free(extendedBlock.extendedData);
    if (gPluginInfo == this)
        gPluginInfo = nullptr;
}

static_assert(sizeof(PluginInfo) == 80, "the record is its two blocks and the factory");
