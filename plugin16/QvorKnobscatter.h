// The effect of the FFGL 1.6 build: N float parameter slots that never reach
// the picture, and the frame's first input texture drawn unchanged over the
// whole viewport by one immediate-mode quad.
#pragma once

#include "FFGLShader.h"
#include "FreeFrameGLPlugin.h"

#include <cstdint>
#include <vector>

// The two GLSL texts: no version line, the fixed-function built-ins.
extern const char gVertexShaderSource[];
extern const char gFragmentShaderSource[];

class QvorKnobscatter : public CFreeFrameGLPlugin
{
public:
    QvorKnobscatter();
    ~QvorKnobscatter() override = default;

    std::uint32_t StartGL(const Viewport* viewport) override;
    std::uint32_t StopGL() override;
    std::uint32_t SetFloatParam(std::uint32_t index, float value) override;
    float GetFloatParam(std::uint32_t index) override;
    std::uint32_t RenderFrame(const FrameInput* input) override;

    std::vector<float> paramValues; // one per parameter index, sized once
    FFGLShader shader;

private:
    // Whether there is a program that GL accepts as current.
    bool ProgramLinked() const;
};

// The registered InstanceFactory: a new QvorKnobscatter in *instance and 0,
// or null and 0xFFFFFFFF when none could be made.
std::uint32_t CreateQvorKnobscatter(CFreeFrameGLPlugin** instance);
