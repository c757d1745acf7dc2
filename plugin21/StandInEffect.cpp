// TEMPORARY stand-in for the effect, so that the host entry can be built and
// tested before the shader layer exists. It has the effect's parameters and
// input counts but draws nothing (the base RenderFrame). The real effect
// replaces this file and defines CreateQvorKnobscatter itself.
#include "EffectFactory.h"

#include "HostInterface.h"
#include "ParamFloat.h"
#include "PluginBase.h"
#include "PluginIdentity.h"

#include <cstdio>

namespace {

class StandInKnobscatter final : public ffgl::PluginBase
{
public:
    StandInKnobscatter()
    {
        SetMinInputCount(1);
        SetMaxInputCount(1);
        for (std::uint32_t number = 1; number <= identity::kParamCount; ++number) {
            char name[24];
            std::snprintf(name, sizeof name, "Param %02u", static_cast<unsigned>(number));
            RegisterParam(new ffgl::ParamFloat(name, "", 0.0f, 1));
        }
    }
};

} // namespace

std::uint32_t CreateQvorKnobscatter(ffgl::PluginBase** instance)
{
    if (instance == nullptr)
        return HostFailure;
    *instance = nullptr;
    try {
        *instance = new StandInKnobscatter();
    } catch (...) {
        // A half-made instance has already released what it registered.
        return HostFailure;
    }
    return HostSuccess;
}
