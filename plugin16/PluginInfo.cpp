#include "PluginInfo.h"
#include "PluginIdentity.h"
#include "QvorKnobscatter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

static_assert(offsetof(PluginInfo, extendedBlock) == 32 && offsetof(PluginInfo, factory) == 72 &&
                  sizeof(PluginInfo) == 80,
              "PluginInfo layout");

PluginInfo* gPluginInfo = nullptr;

namespace {

// Bytes up to and including the text's terminator, at most `size`; zeros after.
void CopyField(char* field, std::size_t size, const char* text)
{
    std::size_t i = 0;
    for (; i < size && text[i] != '\0'; ++i)
        field[i] = text[i];
    for (; i < size; ++i)
        field[i] = '\0';
}

// A heap copy that the record owns. When none can be had at load, the record
// points at the build's own text rather than leaving the host a null text.
char* OwnedCopy(const char* text)
{
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (copy == nullptr)
        return const_cast<char*>(text);
    std::strcpy(copy, text);
    return copy;
}

void FreeOwned(char* copy, const char* original)
{
    if (copy != original)
        std::free(copy);
}

// Built first among the library's static objects (the effect's texts are
// constants and need no construction).
PluginInfo gRecord;

} // namespace

PluginInfo::PluginInfo()
{
    infoBlock.apiMajor = 1;
    infoBlock.apiMinor = 600;
    factory = &CreateQvorKnobscatter;
    CopyField(infoBlock.pluginName, sizeof infoBlock.pluginName, identity::kPluginName);
    CopyField(infoBlock.pluginId, sizeof infoBlock.pluginId, identity::kPluginId);
    infoBlock.pluginType = static_cast<std::uint32_t>(PluginType::Effect);
    extendedBlock.about = OwnedCopy(identity::kAbout);
    extendedBlock.description = OwnedCopy(identity::kDescription);
    extendedBlock.pluginMajor = 2;
    extendedBlock.pluginMinor = 1;
    extendedBlock.extendedData = nullptr;
    extendedBlock.extendedDataSize = 0;
    gPluginInfo = this;
}

PluginInfo::~PluginInfo()
{
    FreeOwned(extendedBlock.about, identity::kAbout);
    FreeOwned(extendedBlock.description, identity::kDescription);
}

PluginInfoBlock* PluginInfo::InfoBlock()
{
    return gPluginInfo != nullptr ? &gPluginInfo->infoBlock : nullptr;
}

PluginExtendedInfoBlock* PluginInfo::ExtendedBlock()
{
    return gPluginInfo != nullptr ? &gPluginInfo->extendedBlock : nullptr;
}

InstanceFactory PluginInfo::Factory()
{
    return gPluginInfo != nullptr ? gPluginInfo->factory : nullptr;
}
