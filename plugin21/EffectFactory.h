// The factory that the registration record holds: it makes the prototype and
// every GL instance of this build's effect.
#pragma once

#include <cstdint>

namespace ffgl {
class PluginBase;
}

// Stores a new effect instance at *instance and answers HostSuccess; when none
// can be made it stores null, keeps nothing it had taken and answers
// HostFailure. Never throws.
std::uint32_t CreateQvorKnobscatter(ffgl::PluginBase** instance);
