/*
 * Gives every host operation a default behaviour. GL setup only records the viewport and drawing
 * fails. The host's time, beat, sample rate and texts are stored in fields. Parameter operations
 * look the index up through FindParam and answer failure when no parameter has it. Attach, Detach
 * and StopGL succeed without doing anything.
 */
#include "PluginBase.h"

#include "ParamBase.h"

namespace ffgl {

PluginBase::PluginBase() = default;

PluginBase::~PluginBase() = default;

std::uint32_t PluginBase::StartGL(const Viewport* newViewport)
{
    viewport = *newViewport;
    return HostSuccess;
}

std::uint32_t PluginBase::StopGL()
{
    return HostSuccess;
}

HostValue PluginBase::ParamDisplayText(std::uint32_t index)
{
    ParamBase* param = FindParam(index);
    // The text pointer fills the whole host word; an absent index answers the failure word rather
    // than null.
    return param != nullptr ? HostValueFromPointer(param->DisplayText()) : kFailureWord;
}

std::uint32_t PluginBase::ApplyParamValue(std::uint32_t index, HostValue value)
{
    ParamBase* param = FindParam(index);
    return param != nullptr ? param->AssignHostValue(value) : HostFailure;
}

HostValue* PluginBase::ReadParamValue(HostValue* out, std::uint32_t index)
{
    ParamBase* param = FindParam(index);
    if (param == nullptr) {
        *out = kFailureWord;
        return out;
    }
    return param->ValueAsHostValue(out);
}

std::uint32_t PluginBase::RenderFrame(const FrameInput*)
{
    return HostFailure;
}

std::uint32_t PluginBase::UpdateTime(double time)
{
    hostTime = time;
    return HostSuccess;
}

void PluginBase::UpdateBeat(const BeatInfo* beat)
{
    bpm = beat->bpm;
    phase = beat->phase;
}

void PluginBase::StoreHostInfo(const char* name, const char* version)
{
    // Both copies are made before either is stored: when memory runs out the
    // instance keeps the texts it had, never one new and one old.
    std::string newName = name != nullptr ? name : "";
    std::string newVersion = version != nullptr ? version : "";
    hostName.swap(newName);
    hostVersion.swap(newVersion);
}

void PluginBase::UpdateSampleRate(std::uint32_t rate)
{
    sampleRate = rate;
}

std::uint32_t PluginBase::InputStatus(std::uint32_t input)
{
    // Inputs 0 to MaxInputCount()-1 answer 1: with a maximum of 2, input 2 fails.
    return input < MaxInputCount() ? 1u : HostFailure;
}

const char* PluginBase::ExtraInfoText()
{
    return nullptr;
}

std::uint32_t PluginBase::Attach()
{
    return HostSuccess;
}

std::uint32_t PluginBase::Detach()
{
    return HostSuccess;
}

std::uint32_t PluginBase::ChangeViewport(const Viewport* newViewport)
{
    // The qualified call skips any derived StartGL, so a viewport change here only copies the
    // viewport and never rebuilds GL objects.
    return PluginBase::StartGL(newViewport);
}

} // namespace ffgl
