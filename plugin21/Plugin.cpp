/*
 * Runs the shader layer's GL lifecycle and frame loop. StartGL assembles and links the program,
 * binds parameter uniforms, builds the quad and calls PrepareGL, routing any failure through
 * StopGL. RenderFrame advances a clock measured from construction, analyses spectrum parameters,
 * sends uniforms, calls PrepareFrame and Draw, then resets triggers and GL bindings. StopGL frees
 * the program and quad before the ReleaseGL hook.
 */
#include "Plugin.h"

#include "ColourConversion.h"
#include "ParamFFT.h"
#include "ParamKinds.h"
#include "Platform.h"

#include <algorithm>
#include <cstdio>

namespace ffglqs {
namespace {

const char kFragmentHeader[] = "#version 410 core\n"
                               "out vec4 fragColor;\n"
                               "uniform vec2 resolution;\n"
                               "uniform float time;\n"
                               "uniform float deltaTime;\n"
                               "uniform int frame;\n"
                               "uniform float bpm;\n"
                               "uniform float phase;\n";
// Editing kFragmentHeader without changing this count stops the build, so the header's length is
// always checked against 167.
static_assert(sizeof(kFragmentHeader) - 1 == 167, "the fragment header is 167 characters");

std::uint32_t RandomSeed()
{
    // Each instance's engine gets its own seed, drawn once at construction.
    std::random_device source;
    return static_cast<std::uint32_t>(source());
}

} // namespace

Plugin::Plugin()
    : startNanoseconds(platform::SteadyNanoseconds()), randomEngine(RandomSeed()),
      fragmentHeader(kFragmentHeader)
{
}

Plugin::~Plugin() = default;

std::uint32_t Plugin::StartGL(const Viewport* newViewport)
{
    const std::string fragmentSource = BuildFragmentSource(fragmentText);
    // A failed compile or link returns before any uniform is bound or the quad is built, yet still
    // goes through StopGL, which must cope with objects that were never made.
    if (!program.CompileAndLink(vertexShaderText, std::string(), fragmentSource)) {
        StopGL();
        return HostFailure;
    }
    program.Activate();
    BindParamUniforms();
    // Short-circuits: PrepareGL runs only when the quad was built, and only a HostFailure answer
    // from it fails the start.
    const bool ready = quad.BuildQuad() && PrepareGL() != HostFailure;
    // The program is in use and the quad bound, failed or not: unbinding them
    // before a failure's StopGL lets GL really delete them, and leaves the
    // host's context as a successful StartGL does.
    ResetGLBindings();
    if (!ready) {
        StopGL();
        return HostFailure;
    }
    // Copied only on success, so a failed StartGL keeps the earlier viewport that
    // SendBuiltinUniforms sends as the resolution.
    viewport = *newViewport;
    return HostSuccess;
}

void Plugin::BindParamUniforms()
{
    for (ffgl::ParamBase* param : params) {
        // Null entries and parameters with an empty uniform name get no location at all.
        if (param == nullptr || param->UniformName()[0] == '\0')
            continue;
        const std::int32_t location = program.UniformLocation(param->UniformName());
        // Stored even when missing, so that no location of an earlier
        // program outlives it.
        param->SetUniformLocation(location);
        if (location == -1)
            std::printf("Note: Parameter [%s]: no shader uniform [%s]\n", param->Name(),
                        param->UniformName());
    }
}

std::uint32_t Plugin::StopGL()
{
    program.Release();
    quad.FreeQuad();
    ReleaseGL();
    return HostSuccess;
}

std::uint32_t Plugin::RenderFrame(const FrameInput* frame)
{
    // Wraps instead of overflowing after 2^31 frames.
    frameCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(frameCount) + 1u);
    const std::int64_t sinceStart = platform::SteadyNanoseconds() - startNanoseconds;
    // Nanoseconds to seconds in two divisions: 2,500,000,000 ns gives 2.5 s.
    const float seconds = static_cast<float>(sinceStart) / 1000000.0f / 1000.0f;
    elapsedSeconds = seconds;
    // previousSeconds starts at zero, so the first frame's delta runs from construction, not from
    // StartGL.
    deltaSeconds = seconds - previousSeconds;
    previousSeconds = seconds;

    // Each registered spectrum parameter analyses its elements before any uniform is sent.
    for (ParamFFT* fft : fftParams)
        fft->bands.Analyse(fft->elements);

    program.Activate();
    SendBuiltinUniforms(program);
    SendParamUniforms(program);
    PrepareFrame();
    const std::uint32_t answer = Draw(frame);

    // Trigger parameters are reset only after Draw has run, once per frame.
    for (ffgl::ParamBase* param : params) {
        if (auto* trigger = dynamic_cast<ParamTrigger*>(param))
            ResetTriggerParam(*trigger);
    }
    // Runs whatever Draw answered, so even a failed frame leaves the bindings reset.
    ResetGLBindings();
    return answer;
}

void Plugin::UpdateSampleRate(std::uint32_t rate)
{
    sampleRate = rate;
    for (ParamFFT* fft : fftParams)
        fft->bands.SetSampleRate(static_cast<std::int32_t>(rate));
}

std::uint32_t Plugin::PrepareGL()
{
    return HostSuccess;
}

void Plugin::PrepareFrame()
{
}

std::uint32_t Plugin::Draw(const FrameInput*)
{
    program.Activate();
    quad.DrawQuad();
    return HostSuccess;
}

void Plugin::ReleaseGL()
{
}

void Plugin::SendBuiltinUniforms(GlslProgram& target)
{
    target.SetFloat("time", elapsedSeconds);
    target.SetFloat("deltaTime", deltaSeconds);
    target.SetInt("frame", frameCount);
    target.SetVec2("resolution", static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    target.SetFloat("bpm", bpm);
    target.SetFloat("phase", phase);
}

std::size_t Plugin::GroupExtent(std::size_t first, std::uint32_t componentCount) const
{
    // Clamped to 1..4: a componentCount of 0 behaves as 1, and 7 as 4.
    const std::size_t wanted = std::clamp<std::uint32_t>(componentCount, 1, 4);
    std::size_t extent = 1;
    // Only entries after `first` are checked; with componentCount 3 and the list float, float, int
    // starting at `first`, the extent stops at 2.
    while (extent < wanted && first + extent < params.size() &&
           dynamic_cast<const ffgl::ParamFloat*>(params[first + extent]) != nullptr)
        ++extent;
    return extent;
}

} // namespace ffglqs
