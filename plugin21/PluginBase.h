// The base of every plug-in instance, the prototype included: the state the
// host hands one instance, and the operations through which plugMain
// reaches it, each with a base behaviour for the layers above to override.
#pragma once

#include "HostInterface.h"
#include "PluginManager.h"

#include <cstdint>
#include <string>

namespace ffgl {

class PluginBase : public PluginManager
{
public:
    PluginBase();
    // Frees the host texts, then the registry destroys the parameters.
    ~PluginBase() override;

    // Copies the viewport (never null: plugMain checks); answers HostSuccess.
    virtual std::uint32_t StartGL(const Viewport* newViewport);
    // Deletes what StartGL made; must be safe to repeat and when nothing was
    // made. The base has nothing to delete; answers HostSuccess.
    virtual std::uint32_t StopGL();
    // A pointer to the parameter's display text in all 64 bits, or the word
    // {HostFailure, 0} (not null) for an absent parameter.
    virtual HostValue ParamDisplayText(std::uint32_t index);
    // The parameter's own AssignHostValue answer; HostFailure when absent.
    virtual std::uint32_t ApplyParamValue(std::uint32_t index, HostValue value);
    // Writes the value's float bits into the low half of *out (the high half
    // stays as preset), or HostFailure into the whole word when the
    // parameter is absent; answers out.
    virtual HostValue* ReadParamValue(HostValue* out, std::uint32_t index);
    // The base draws nothing: HostFailure.
    virtual std::uint32_t RenderFrame(const FrameInput* frame);
    virtual std::uint32_t UpdateTime(double time);
    virtual void UpdateBeat(const BeatInfo* beat);
    // Copies both texts; a null text is stored as an empty one. When a copy
    // cannot be made it throws and both texts stay as they were.
    virtual void StoreHostInfo(const char* name, const char* version);
    virtual void UpdateSampleRate(std::uint32_t rate);
    // 1 for an input below MaxInputCount(), else HostFailure.
    virtual std::uint32_t InputStatus(std::uint32_t input);
    // The base has none: null.
    virtual const char* ExtraInfoText();
    virtual std::uint32_t Attach();
    virtual std::uint32_t Detach();
    // The same as StartGL's copy of the viewport.
    virtual std::uint32_t ChangeViewport(const Viewport* newViewport);

    // Set and cleared by plugMain alone.
    bool attached = false;
    // Set by plugMain when it makes a GL instance.
    PluginBase* selfPointer = nullptr;
    Viewport viewport{};
    float bpm = 120.0f;
    float phase = 0.0f;
    std::string hostName;
    std::string hostVersion;
    double hostTime = 0.0;
    std::uint32_t sampleRate = 0;
};

} // namespace ffgl
