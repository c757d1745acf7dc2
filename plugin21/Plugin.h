// The shader plug-in layer: turns the instance base into an effect that
// compiles one program from texts, runs its own frame clock, sends the
// built-in and parameter uniforms every frame and draws the screen quad.
// Derived layers supply the texts and the four hooks.
#pragma once

#include "GlslProgram.h"
#include "HostInterface.h"
#include "PluginBase.h"
#include "QuadMesh.h"
#include "ShaderSnippets.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ffglqs {

class ParamFFT;

class Plugin : public ffgl::PluginBase
{
public:
    Plugin();
    // Releases the layer's own storage only; StopGL must have deleted the GL
    // objects before, in the context that made them.
    ~Plugin() override;

    // Assembles the fragment source, compiles and links it, binds each named
    // parameter to its uniform and builds the quad. Any failure runs StopGL
    // and answers HostFailure with the viewport left as it was.
    std::uint32_t StartGL(const Viewport* newViewport) override;
    // Deletes the program and the quad, then runs ReleaseGL. Safe to repeat
    // and safe when nothing was made. Answers HostSuccess.
    std::uint32_t StopGL() override;
    // One frame: clock, spectrum analysis, uniforms, PrepareFrame, Draw,
    // trigger reset, binding reset. Answers Draw's answer.
    std::uint32_t RenderFrame(const FrameInput* frame) override;
    // Stores the rate and tells every spectrum parameter.
    void UpdateSampleRate(std::uint32_t rate) override;

    // Called once near the end of a StartGL whose earlier steps succeeded;
    // HostFailure fails StartGL, any other answer counts as success.
    virtual std::uint32_t PrepareGL();
    // Called every frame after the uniforms are sent, before Draw.
    virtual void PrepareFrame();
    // Draws the frame with the program in use; its answer is the frame's.
    // The layer's own draws the quad and answers HostSuccess.
    virtual std::uint32_t Draw(const FrameInput* frame);
    // Called at the end of every StopGL: must be safe to repeat, and safe
    // when PrepareGL never ran.
    virtual void ReleaseGL();

    // The complete fragment source: the header, one declaration per
    // parameter uniform, the included snippets in id order, then the code.
    std::string BuildFragmentSource(const std::string& fragmentCode) const;
    // Stores a copy of the effect's fragment code for the next StartGL.
    void AssignFragmentText(const std::string& text);

    // "time", "deltaTime", "frame", "resolution", "bpm" and "phase", by name,
    // to the program in use.
    void SendBuiltinUniforms(GlslProgram& target);
    // Every parameter's value to its stored location, on the program in use.
    // Allocates nothing.
    void SendParamUniforms(GlslProgram& target);

protected:
    std::string fragmentText;
    // Spectrum parameters owned by the registry: an effect that registers a
    // ParamFFT appends it here as well, so that it is analysed every frame
    // and told the sample rate.
    std::vector<ParamFFT*> fftParams;
    GlslProgram program;
    QuadMesh quad;
    float elapsedSeconds = 0.0f;
    float deltaSeconds = 0.0f;
    float previousSeconds = 0.0f;
    std::int32_t frameCount = 0;
    std::int64_t startNanoseconds;
    std::mt19937 randomEngine;
    std::set<SnippetId> includedSnippets;
    std::string fragmentHeader;
    std::string vertexShaderText;

private:
    // Stores each named parameter's location in the linked program; notes on
    // standard output every name the program lacks.
    void BindParamUniforms();
    // How many parameters, from `first` on, make up the vector uniform that a
    // float parameter with `componentCount` other than 1 opens: that count,
    // at most 4 (0 counts as 1), cut short by the end of the list and before
    // the first entry that is not a float parameter. The declaration and the
    // upload both use it, so the uniform's type always fits the values sent.
    std::size_t GroupExtent(std::size_t first, std::uint32_t componentCount) const;
};

} // namespace ffglqs
