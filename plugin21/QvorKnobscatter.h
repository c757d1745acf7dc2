// The effect of the 2.1 build: N float parameters that the host can set,
// read and display, and its input drawn through unchanged.
#pragma once

#include "Effect.h"

#include <string>

// The effect's fragment code: one line that writes the input texel at i_uv.
// Every instance copies it at construction.
// A constant text, so that loading the library allocates nothing for it.
extern const char gPassthroughFragment[];

namespace qvor {
namespace freeframe {
namespace effect {

class QvorKnobscatter : public ffglqs::Effect
{
public:
    // Registers "Param 01" up to the build's N: plain floats, default 0,
    // without a uniform.
    QvorKnobscatter();
    ~QvorKnobscatter() override;
};

} // namespace effect
} // namespace freeframe
} // namespace qvor
