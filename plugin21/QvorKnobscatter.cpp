/*
 * Builds the effect by registering its float parameters and the passthrough fragment, and gives
 * the factory a creation function that reports failure instead of throwing.
 */
#include "QvorKnobscatter.h"

#include "EffectFactory.h"
#include "HostInterface.h"
#include "ParamFloat.h"
#include "PluginIdentity.h"

#include <iomanip>
#include <sstream>

const char gPassthroughFragment[] = "void main() { fragColor = texture( inputTexture, i_uv ); }\n";

namespace qvor {
namespace freeframe {
namespace effect {

QvorKnobscatter::QvorKnobscatter()
{
    std::ostringstream name;
    name << "Param ";
    const std::ostringstream::pos_type numberAt = name.tellp();
    for (std::uint32_t number = 1; number <= identity::kParamCount; ++number) {
        // Rewinding to just after "Param " overwrites the previous digits. setw is reset by each
        // output, so it is set again on every pass. Each number is written at least as wide as the
        // one before, so no old digit is left behind: 7 gives "Param 07".
        name.seekp(numberAt);
        name << std::setw(2) << std::setfill('0') << number;
        RegisterParam(new ffgl::ParamFloat(name.str().c_str(), "", 0.0f, 1));
    }
    AssignFragmentText(gPassthroughFragment);
}

QvorKnobscatter::~QvorKnobscatter() = default;

} // namespace effect
} // namespace freeframe
} // namespace qvor

std::uint32_t CreateQvorKnobscatter(ffgl::PluginBase** instance)
{
    // A null out-pointer fails without anything being written.
    if (instance == nullptr)
        return HostFailure;
    *instance = nullptr;
    try {
        *instance = new qvor::freeframe::effect::QvorKnobscatter();
    } catch (...) {
        // The half-made instance's registry has already deleted what it held.
        *instance = nullptr;
        return HostFailure;
    }
    return HostSuccess;
}
