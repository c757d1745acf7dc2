// A recording instance for the host-entry tests: every operation that
// plugMain can reach appends its name to a log that outlives the instance,
// then behaves as the base does, answers what the test scripted, or throws.
#pragma once

#include "ParamKinds.h"
#include "PluginBase.h"
#include "PluginInfo.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

struct ProbeScript
{
    std::vector<std::string> calls;
    int made = 0;
    int destroyed = 0;
    std::uint32_t startAnswer = HostSuccess;
    std::uint32_t attachAnswer = HostSuccess;
    std::uint32_t detachAnswer = HostSuccess;
    std::uint32_t renderAnswer = HostSuccess;
    std::string throwIn; // the operation that throws std::bad_alloc
};

inline ProbeScript& Probe()
{
    static ProbeScript script;
    return script;
}

// Four parameters: two floats (defaults 0.25 and 0.75), a four-element buffer
// and a two-option choice; min 3 and max 5 inputs, so that the two limits
// cannot be mistaken for each other.
class ProbePlugin final : public ffgl::PluginBase
{
public:
    static constexpr std::uint32_t kParamCount = 4;
    static constexpr std::uint32_t kMinInputs = 3;
    static constexpr std::uint32_t kMaxInputs = 5;

    ProbePlugin()
    {
        SetMinInputCount(kMinInputs);
        SetMaxInputCount(kMaxInputs);
        RegisterParam(new ffgl::ParamFloat("Alpha", "", 0.25f, 1));
        RegisterParam(new ffgl::ParamFloat("Beta", "", 0.75f, 1));
        RegisterParam(new ffgl::ParamBuffer("Bins", "", BufferUsage::Plain, 4));
        RegisterParam(new ffgl::ParamOption("Mode", "", {{"Soft", 0.0f}, {"Hard", 1.0f}}, 0));
        ++Probe().made;
    }
    ~ProbePlugin() override
    {
        Log("~Probe");
        ++Probe().destroyed;
    }

    std::uint32_t StartGL(const Viewport* newViewport) override
    {
        Log("StartGL");
        PluginBase::StartGL(newViewport);
        return Probe().startAnswer;
    }
    std::uint32_t StopGL() override { return Log("StopGL"), PluginBase::StopGL(); }
    HostValue ParamDisplayText(std::uint32_t index) override
    {
        return Log("ParamDisplayText"), PluginBase::ParamDisplayText(index);
    }
    std::uint32_t ApplyParamValue(std::uint32_t index, HostValue value) override
    {
        return Log("ApplyParamValue"), PluginBase::ApplyParamValue(index, value);
    }
    HostValue* ReadParamValue(HostValue* out, std::uint32_t index) override
    {
        return Log("ReadParamValue"), PluginBase::ReadParamValue(out, index);
    }
    std::uint32_t RenderFrame(const FrameInput*) override { return Log("RenderFrame"), Probe().renderAnswer; }
    std::uint32_t UpdateTime(double time) override { return Log("UpdateTime"), PluginBase::UpdateTime(time); }
    void UpdateBeat(const BeatInfo* beat) override { Log("UpdateBeat"), PluginBase::UpdateBeat(beat); }
    void StoreHostInfo(const char* name, const char* version) override
    {
        Log("StoreHostInfo"), PluginBase::StoreHostInfo(name, version);
    }
    void UpdateSampleRate(std::uint32_t rate) override
    {
        Log("UpdateSampleRate"), PluginBase::UpdateSampleRate(rate);
    }
    std::uint32_t InputStatus(std::uint32_t input) override
    {
        return Log("InputStatus"), PluginBase::InputStatus(input);
    }
    const char* ExtraInfoText() override { return Log("ExtraInfoText"), PluginBase::ExtraInfoText(); }
    std::uint32_t Attach() override { return Log("Attach"), Probe().attachAnswer; }
    std::uint32_t Detach() override { return Log("Detach"), Probe().detachAnswer; }
    std::uint32_t ChangeViewport(const Viewport* newViewport) override
    {
        return Log("ChangeViewport"), PluginBase::ChangeViewport(newViewport);
    }

private:
    static void Log(const char* operation)
    {
        Probe().calls.emplace_back(operation);
        if (Probe().throwIn == operation)
            throw std::bad_alloc();
    }
};

inline std::uint32_t CreateProbe(ffgl::PluginBase** instance)
{
    *instance = nullptr;
    if (Probe().throwIn == "factory")
        throw std::bad_alloc(); // breaks the factory contract on purpose
    *instance = new ProbePlugin();
    return HostSuccess;
}

// A registration record whose factory makes probes; it republishes
// gPluginInfo for as long as it lives.
struct ProbeRecord
{
    PluginInfo record{&CreateProbe, "PRB1", "Probe", 2, 1, 2, 1, 0, "probe", "probe about", 0, nullptr};
};
