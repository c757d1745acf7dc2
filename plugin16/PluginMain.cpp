#include "PluginMain.h"
#include "PluginInfo.h"

#include <cstring>

CFreeFrameGLPlugin* gPrototype = nullptr;

namespace {

constexpr std::uint32_t kTextType = static_cast<std::uint32_t>(ParamType::Text);

HostValue Answer32(std::uint32_t value)
{
    return HostValueFromU32(value);
}

HostValue HostGetInfo()
{
    return HostValueFromPointer(PluginInfo::InfoBlock());
}

HostValue HostGetExtendedInfo()
{
    return HostValueFromPointer(PluginInfo::ExtendedBlock());
}

HostValue HostDestroyPrototype()
{
    if (gPrototype != nullptr) {
        delete gPrototype;
        gPrototype = nullptr;
    }
    return Answer32(HostSuccess);
}

HostValue HostGetParamCount()
{
    if (EnsurePrototype() != HostSuccess)
        return kFailureWord;
    return Answer32(gPrototype->paramCount);
}

HostValue HostGetParamName(std::uint32_t index)
{
    if (EnsurePrototype() != HostSuccess)
        return 0;
    return HostValueFromPointer(gPrototype->QueryParamName(index));
}

HostValue HostGetParamDefault(std::uint32_t index)
{
    if (EnsurePrototype() != HostSuccess)
        return kFailureWord;
    return gPrototype->QueryParamDefault(index);
}

// The type of a parameter as the prototype registered it; 0xFFFFFFFF when it
// is absent or there is no prototype.
std::uint32_t HostGetParamType(std::uint32_t index)
{
    if (EnsurePrototype() != HostSuccess)
        return HostFailure;
    return gPrototype->QueryParamType(index);
}

HostValue HostGetCapability(std::uint32_t capability)
{
    if (EnsurePrototype() != HostSuccess)
        return kFailureWord;
    switch (static_cast<Capability>(capability)) {
    case Capability::GLProcessing:
        return Answer32(1);
    case Capability::HostTime:
        return Answer32(gPrototype->TimeAware() ? 1 : 0);
    case Capability::MinInputs:
        return Answer32(gPrototype->minInputCount >= 0 ? static_cast<std::uint32_t>(gPrototype->minInputCount)
                                                       : 0);
    case Capability::MaxInputs:
        return Answer32(gPrototype->maxInputCount >= 0 ? static_cast<std::uint32_t>(gPrototype->maxInputCount)
                                                       : 0);
    }
    return Answer32(0);
}

HostValue HostGetParamElementCount(std::uint32_t index)
{
    if (EnsurePrototype() != HostSuccess)
        return kFailureWord;
    return Answer32(gPrototype->CountParamElements(index));
}

HostValue HostGetParamUsage(std::uint32_t index)
{
    if (EnsurePrototype() != HostSuccess)
        return kFailureWord;
    return Answer32(gPrototype->QueryParamUsage(index));
}

HostValue HostGetExtraInfoText()
{
    if (EnsurePrototype() != HostSuccess)
        return 0;
    return HostValueFromPointer(gPrototype->ExtraInfoText());
}

// A new instance from the registered factory, or null. A factory that
// answers failure keeps what it made, if anything: its pointer is neither
// kept nor freed here. The caller has checked gPluginInfo.
CFreeFrameGLPlugin* MakeInstance()
{
    CFreeFrameGLPlugin* made = nullptr;
    if (gPluginInfo->factory(&made) == HostFailure)
        return nullptr;
    return made;
}

// A new instance that is deleted again unless it is handed to the host; one
// whose StartGL was called is stopped first. It also cleans up when an
// operation throws on the way.
class PendingInstance
{
public:
    PendingInstance() = default;
    ~PendingInstance()
    {
        if (instance == nullptr)
            return;
        if (started)
            instance->StopGL();
        delete instance;
    }
    PendingInstance(const PendingInstance&) = delete;
    PendingInstance& operator=(const PendingInstance&) = delete;

    CFreeFrameGLPlugin* instance = nullptr;
    bool started = false;

    CFreeFrameGLPlugin* Release()
    {
        CFreeFrameGLPlugin* const result = instance;
        instance = nullptr;
        return result;
    }
};

HostValue HostCreateGLInstance(const Viewport* viewport)
{
    if (gPluginInfo == nullptr || viewport == nullptr)
        return kAllOnesWord;
    if (gPrototype == nullptr && (EnsurePrototype() != HostSuccess || gPrototype == nullptr))
        return kAllOnesWord;

    PendingInstance pending;
    pending.instance = MakeInstance();
    if (pending.instance == nullptr)
        return kAllOnesWord;
    CFreeFrameGLPlugin* const instance = pending.instance;
    instance->selfPointer = instance;

    // Every instance starts from the defaults the effect registered, whatever
    // an earlier instance holds.
    for (std::uint32_t i = 0; i < gPrototype->paramCount; ++i) {
        const std::uint32_t type = gPrototype->QueryParamType(i);
        const HostValue defaultValue = gPrototype->QueryParamDefault(i);
        const std::uint32_t result =
            type == kTextType
                ? instance->SetTextParam(i, static_cast<char*>(PointerFromHostValue(defaultValue)))
                : instance->SetFloatParam(i, FloatFromBits(LowHalf(defaultValue)));
        if (result == HostFailure)
            return kAllOnesWord; // deleted without StopGL: nothing was started
    }

    pending.started = true;
    if (instance->StartGL(viewport) != 0)
        return kAllOnesWord; // stopped, then deleted
    return HostValueFromPointer(pending.Release());
}

HostValue HostDestroyGLInstance(CFreeFrameGLPlugin* instance)
{
    if (instance->attached) {
        instance->Detach();
        instance->attached = false;
    }
    instance->StopGL();
    delete instance;
    return Answer32(HostSuccess);
}

// Attach and Detach change the flag only when they answer 0; their answer
// goes to the host unchanged.
HostValue FollowAttachAnswer(CFreeFrameGLPlugin* instance, std::uint32_t result, bool attached)
{
    if (result == 0)
        instance->attached = attached;
    return Answer32(result);
}

// The answer of a code whose work failed below plugMain.
HostValue FailureAnswer(HostCode code)
{
    switch (code) {
    case HostCodes::GetInfo:
    case HostCodes::GetExtendedInfo:
    case HostCodes::GetParamName:
    case HostCodes::GetExtraInfoText:
        return 0;
    case HostCodes::GetParamDisplayText:
    case HostCodes::CreateGLInstance:
        return kAllOnesWord;
    default:
        return kFailureWord;
    }
}

HostValue Dispatch(HostCode code, HostValue input, CFreeFrameGLPlugin* instance)
{
    const std::uint32_t number = LowHalf(input);
    void* const record = PointerFromHostValue(input);
    switch (code) {
    case HostCodes::GetInfo:
        return HostGetInfo();
    case HostCodes::CreatePrototype:
        return Answer32(EnsurePrototype());
    case HostCodes::DestroyPrototype:
        return HostDestroyPrototype();
    case HostCodes::GetParamCount:
        return HostGetParamCount();
    case HostCodes::GetParamName:
        return HostGetParamName(number);
    case HostCodes::GetParamDefault:
        return HostGetParamDefault(number);
    case HostCodes::GetCapability:
        return HostGetCapability(number);
    case HostCodes::GetExtendedInfo:
        return HostGetExtendedInfo();
    case HostCodes::GetParamType:
        return Answer32(HostGetParamType(number));
    case HostCodes::CreateGLInstance:
        return HostCreateGLInstance(static_cast<const Viewport*>(record));
    case HostCodes::GetParamElementCount:
        return HostGetParamElementCount(number);
    case HostCodes::GetParamUsage:
        return HostGetParamUsage(number);
    case HostCodes::GetExtraInfoText:
        return HostGetExtraInfoText();
    default:
        break;
    }

    // The codes that act on the host's instance.
    switch (code) {
    case HostCodes::GetParamDisplayText:
    case HostCodes::SetParamValue:
    case HostCodes::GetParamValue:
    case HostCodes::GetInputStatus:
    case HostCodes::ProcessGLFrame:
    case HostCodes::DestroyGLInstance:
    case HostCodes::SetHostTime:
    case HostCodes::AttachInstance:
    case HostCodes::DetachInstance:
    case HostCodes::SetViewport:
        if (instance == nullptr)
            return FailureAnswer(code);
        break;
    default:
        return kFailureWord; // not a code of this interface
    }

    switch (code) {
    case HostCodes::GetParamDisplayText:
        return HostValueFromPointer(instance->ParamDisplayText(number));
    case HostCodes::SetParamValue: {
        if (record == nullptr)
            return kFailureWord;
        const auto* value = static_cast<const ParamValueInput*>(record);
        if (HostGetParamType(value->paramIndex) == kTextType)
            return Answer32(instance->SetTextParam(value->paramIndex,
                                                   static_cast<char*>(PointerFromHostValue(value->value))));
        return Answer32(instance->SetFloatParam(value->paramIndex, FloatFromBits(LowHalf(value->value))));
    }
    case HostCodes::GetParamValue:
        if (HostGetParamType(number) == kTextType)
            return HostValueFromPointer(instance->GetTextParam(number));
        return Answer32(FloatBits(instance->GetFloatParam(number)));
    case HostCodes::GetInputStatus:
        return Answer32(instance->InputStatus(number));
    case HostCodes::ProcessGLFrame:
        if (record == nullptr)
            return kFailureWord;
        if (!instance->attached) {
            instance->Attach();
            instance->attached = true;
        }
        return Answer32(instance->RenderFrame(static_cast<const FrameInput*>(record)));
    case HostCodes::DestroyGLInstance:
        return HostDestroyGLInstance(instance);
    case HostCodes::SetHostTime: {
        if (record == nullptr)
            return kFailureWord;
        double time;
        std::memcpy(&time, record, sizeof time);
        return Answer32(instance->UpdateTime(time));
    }
    case HostCodes::AttachInstance:
        return FollowAttachAnswer(instance, instance->Attach(), true);
    case HostCodes::DetachInstance:
        return FollowAttachAnswer(instance, instance->Detach(), false);
    case HostCodes::SetViewport:
        return Answer32(instance->ChangeViewport(static_cast<const Viewport*>(record)));
    default:
        return kFailureWord;
    }
}

} // namespace

std::uint32_t EnsurePrototype()
{
    if (gPluginInfo == nullptr)
        return HostFailure;
    if (gPrototype != nullptr)
        return HostSuccess;
    gPrototype = MakeInstance();
    return gPrototype != nullptr ? HostSuccess : HostFailure;
}

// plugMain: the FFGL 1.6 host interface, codes 0 to 33.
//
// Who calls: the host, from the one thread that holds its GL context, one
// call at a time (nothing here is locked). Codes that name no instance may
// come at any time after load; GetInfo/GetExtendedInfo read the record, the
// other queries make the prototype on demand. CreateGLInstance (18), frames
// (17) and DestroyGLInstance (19) run with the host's GL context current and
// the host's framebuffer bound; no other code makes a GL call.
//
// Answers: a 32-bit value in the low half with a zero high half, or a
// pointer in all 64 bits. Failures: HostFailure (0x00000000FFFFFFFF) for
// most codes; null for GetParamName and GetExtraInfoText; all 64 bits set
// for CreateGLInstance and for GetParamDisplayText without an instance.
// Unknown codes answer HostFailure and touch nothing.
//
// Nothing thrown below (std::bad_alloc included) leaves this function: it
// becomes the code's failure answer.
FFGL16_EXPORT HostValue plugMain(HostCode code, HostValue input, void* instance)
{
    try {
        return Dispatch(code, input, static_cast<CFreeFrameGLPlugin*>(instance));
    } catch (...) {
        return FailureAnswer(code);
    }
}
