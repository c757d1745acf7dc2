// The registration record that the host reads through GetInfo and
// GetExtendedInfo, and the factory that makes this build's instances.
#pragma once

#include "HostInterface.h"

#include <cstddef>
#include <cstdint>

namespace ffgl {
class PluginBase;
}

// Stores a new instance at *instance and answers HostSuccess; stores null and
// answers HostFailure when none could be made. Never throws.
using InstanceFactory = std::uint32_t (*)(ffgl::PluginBase** instance);

// The host reads the two blocks byte for byte: the info block is the start
// of the record and the extended block follows it at offset 32.
class PluginInfo
{
public:
    // Fills the record, then publishes it as gPluginInfo. The ID and the name
    // are cut to their fields and zero-padded, without a terminator when
    // they fill them; the description, the about text and the extended data
    // (when both its size and pointer are given) are copied onto the heap.
    // Nothing here throws. Extended data that cannot be copied is left out;
    // when a text cannot be copied the record is not published at all.
    PluginInfo(InstanceFactory factory, const char* id, const char* name, std::uint32_t apiMajor,
               std::uint32_t apiMinor, std::uint32_t pluginMajor, std::uint32_t pluginMinor,
               std::uint32_t pluginType, const char* description, const char* about,
               std::uint32_t extendedDataSize, const void* extendedData);
    // Frees the copies; unpublishes the record if it is still gPluginInfo.
    ~PluginInfo();

    PluginInfo(const PluginInfo&) = delete;
    PluginInfo& operator=(const PluginInfo&) = delete;

    InstanceFactory Factory() const { return factory; }
    const PluginInfoBlock* InfoBlock() const { return &infoBlock; }
    const PluginExtendedInfoBlock* ExtendedBlock() const { return &extendedBlock; }

private:
    PluginInfoBlock infoBlock;
    PluginExtendedInfoBlock extendedBlock;
    InstanceFactory factory;
};

// The one published record of this library; null until the registration at
// load has run.
extern PluginInfo* gPluginInfo;
