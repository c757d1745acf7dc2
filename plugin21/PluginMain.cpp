#include "HostInterface.h"

#ifdef _WIN32
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLUGIN_EXPORT HostValue plugMain(HostCode, HostValue, void*) { return kFailureWord; }
