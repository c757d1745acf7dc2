// The host entry of the FFGL 1.6 build and the state behind it.
#pragma once

#include "FreeFrameGLPlugin.h"
#include "HostInterface.h"

#include <cstdint>

#ifdef _WIN32
#define FFGL16_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL16_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The library's only export. See PluginMain.cpp for its contract.
FFGL16_EXPORT HostValue plugMain(HostCode code, HostValue input, void* instance);

// The prototype: made on demand through the record's factory, answers every
// code that names no instance, deleted by DestroyPrototype.
extern CFreeFrameGLPlugin* gPrototype;

// HostSuccess when a prototype exists afterwards, else HostFailure.
std::uint32_t EnsurePrototype();
