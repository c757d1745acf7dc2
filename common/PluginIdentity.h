// The texts and the parameter count that make one deliverable what it is.
// They are compiled per deliverable from the settings in variants/; the rest
// of each build is compiled once.
#pragma once

#include <cstdint>

namespace identity {
extern const std::uint32_t kParamCount; // N
extern const char kPluginId[];          // "_K16"
extern const char kPluginName[];        // "_Knobscatter16"
extern const char kDescription[];       // "Dummy plugin with 16 parameters"
extern const char kAbout[];             // "v2.1 (ffgl21-x64) by Tarnwick (...)..."
} // namespace identity
