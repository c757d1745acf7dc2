// Test instances of the shader layers with their state opened up, hooks that
// count and answer what the test scripts, and parameters of every kind.
#pragma once

#include "Effect.h"
#include "ParamFFT.h"
#include "ParamKinds.h"
#include "Plugin.h"
#include "QvorKnobscatter.h"

#include <cstdint>
#include <string>

// Counts that outlive the instance (plugMain deletes a failed one).
struct HookCounts
{
    int prepareGL = 0;
    int prepareFrame = 0;
    int draw = 0;
    int releaseGL = 0;
    int stopGL = 0;
    std::uint32_t prepareAnswer = HostSuccess;
    // What the instance held when it was destroyed.
    std::uint32_t namesAtDestruction = 0xFFFFFFFFu; // OR of all GL names
    Viewport viewportAtDestruction{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // The GL names held while PrepareGL ran.
    std::uint32_t preparedProgram = 0, preparedVertexArray = 0, preparedBuffer = 0;
};

inline HookCounts& Hooks()
{
    static HookCounts counts;
    return counts;
}

template <typename Layer> class Open : public Layer
{
public:
    using ffgl::PluginManager::params;
    using ffglqs::Plugin::deltaSeconds;
    using ffglqs::Plugin::elapsedSeconds;
    using ffglqs::Plugin::fftParams;
    using ffglqs::Plugin::fragmentHeader;
    using ffglqs::Plugin::fragmentText;
    using ffglqs::Plugin::frameCount;
    using ffglqs::Plugin::includedSnippets;
    using ffglqs::Plugin::previousSeconds;
    using ffglqs::Plugin::program;
    using ffglqs::Plugin::quad;
    using ffglqs::Plugin::startNanoseconds;
    using ffglqs::Plugin::vertexShaderText;

    ~Open() override
    {
        Hooks().namesAtDestruction = this->program.vertexShader | this->program.geometryShader |
                                     this->program.fragmentShader | this->program.programId |
                                     this->quad.vertexArray | this->quad.vertexBuffer;
        Hooks().viewportAtDestruction = this->viewport;
    }

    template <typename Param> Param* Add(Param* param)
    {
        this->RegisterParam(param);
        return param;
    }

    std::uint32_t StopGL() override
    {
        ++Hooks().stopGL;
        return Layer::StopGL();
    }
    std::uint32_t PrepareGL() override
    {
        ++Hooks().prepareGL;
        Hooks().preparedProgram = this->program.programId;
        Hooks().preparedVertexArray = this->quad.vertexArray;
        Hooks().preparedBuffer = this->quad.vertexBuffer;
        return Hooks().prepareAnswer;
    }
    void PrepareFrame() override
    {
        ++Hooks().prepareFrame;
        Layer::PrepareFrame();
    }
    std::uint32_t Draw(const FrameInput* frame) override
    {
        ++Hooks().draw;
        return Layer::Draw(frame);
    }
    void ReleaseGL() override
    {
        ++Hooks().releaseGL;
        Layer::ReleaseGL();
    }
};

using OpenEffect = Open<ffglqs::Effect>;

// The effect itself, with the layer's state readable.
using OpenKnobscatter = Open<qvor::freeframe::effect::QvorKnobscatter>;

// A float-based parameter with any type code and component count, for the
// kinds the assembly and upload tell apart by code (and for codes whose
// class does not match). Its name is its uniform name.
class TypedFloat : public ffgl::ParamFloat
{
public:
    TypedFloat(const char* uniformName, ParamType type, float value, std::uint32_t componentCount = 1)
        : TypedFloat(uniformName, static_cast<std::uint32_t>(type), value, componentCount)
    {
    }
    TypedFloat(const char* uniformName, std::uint32_t typeCode, float value, std::uint32_t componentCount = 1)
        : ParamFloat(uniformName, typeCode, uniformName, value, componentCount)
    {
    }
};

// A plain float parameter holding `value`, named after its uniform.
inline ffgl::ParamFloat* Float(const char* uniformName, float value, std::uint32_t componentCount = 1)
{
    auto* param = new ffgl::ParamFloat(uniformName, uniformName, 0.0f, componentCount);
    param->AssignValue(value);
    return param;
}
