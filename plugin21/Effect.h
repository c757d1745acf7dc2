// The one-input effect layer: one input texture at least and at most, the
// vertex shader, the header's input declarations, and a Draw that shows the
// used part of the first input over the whole viewport.
#pragma once

#include "Plugin.h"

#include <cstdint>

namespace ffglqs {

class Effect : public Plugin
{
public:
    Effect();
    ~Effect() override;

    // HostFailure, with no GL call, when the frame has no first input
    // texture. Otherwise binds it on unit 0 as "inputTexture", sets "maxUV"
    // to the used part of it and draws the quad; answers HostSuccess.
    std::uint32_t Draw(const FrameInput* frame) override;
};

} // namespace ffglqs
