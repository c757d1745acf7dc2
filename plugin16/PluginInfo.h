// The registration record of the FFGL 1.6 build: one static object, built
// when the library loads and freed when it unloads.
#pragma once

#include "FreeFrameGLPlugin.h"
#include "HostInterface.h"

#include <cstdint>

// Makes a plug-in object into *instance and answers 0, or 0xFFFFFFFF.
using InstanceFactory = std::uint32_t (*)(CFreeFrameGLPlugin** instance);

// The layout the host reads: PluginInfoBlock at offset 0,
// PluginExtendedInfoBlock at offset 32, then the factory.
struct PluginInfo
{
    PluginInfo();
    ~PluginInfo();
    PluginInfo(const PluginInfo&) = delete;
    PluginInfo& operator=(const PluginInfo&) = delete;

    static PluginInfoBlock* InfoBlock();
    static PluginExtendedInfoBlock* ExtendedBlock();
    static InstanceFactory Factory();

    PluginInfoBlock infoBlock;
    PluginExtendedInfoBlock extendedBlock;
    InstanceFactory factory;
};

// The registered record; null until it is built at load.
extern PluginInfo* gPluginInfo;
