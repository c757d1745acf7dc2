#include "PluginMain.h"

#include "EffectFactory.h"
#include "GLLoader.h"
#include "PluginBase.h"
#include "PluginIdentity.h"
#include "PluginInfo.h"

#include <cstring>
#include <memory>

using ffgl::PluginBase;

PluginBase* gPrototype = nullptr;
bool gGLLoadTried = false;
bool gGLLoadOk = false;

namespace {

// The registration at load: filled before the host can call plugMain, with
// no GL call; its copies are freed when the library unloads.
const PluginInfo gRegistration(&CreateQvorKnobscatter, identity::kPluginId, identity::kPluginName, 2, 1, 2, 1,
                               static_cast<std::uint32_t>(PluginType::Effect), identity::kDescription,
                               identity::kAbout, 0, nullptr);

// The one failure answer of each code: null for the text and record codes,
// the failure word for all others.
HostValue FailureAnswer(HostCode code) noexcept
{
    switch (code) {
    case HostCodes::GetInfo:
    case HostCodes::GetParamName:
    case HostCodes::GetExtendedInfo:
    case HostCodes::GetExtraInfoText:
    case HostCodes::GetParamElementName:
        return HostValueFromPointer(nullptr);
    default:
        return kFailureWord;
    }
}

template <typename Record> Record* RecordAt(HostValue input)
{
    return static_cast<Record*>(PointerFromHostValue(input));
}

// A new instance from the registered factory, or null. A factory that
// answers HostFailure has kept nothing, whatever it left in the pointer.
PluginBase* MakeInstance()
{
    const InstanceFactory factory = gPluginInfo != nullptr ? gPluginInfo->Factory() : nullptr;
    PluginBase* made = nullptr;
    if (factory == nullptr || factory(&made) == HostFailure)
        return nullptr;
    return made;
}

// The prototype step of every code that is answered by the prototype.
PluginBase* Prototype()
{
    if (gPrototype == nullptr && EnsurePrototype() != HostSuccess)
        return nullptr;
    return gPrototype;
}

std::uint32_t CapabilityOf(const PluginBase& prototype, std::uint32_t capability)
{
    switch (static_cast<Capability>(capability)) {
    case Capability::HostTime:
        return prototype.TimeAware() ? 1u : 0u;
    case Capability::MinInputs:
        return prototype.MinInputCount();
    case Capability::MaxInputs:
        return prototype.MaxInputCount();
    default:
        return 0;
    }
}

HostValue CreateGLInstance(const Viewport* viewport)
{
    if (gPluginInfo == nullptr || viewport == nullptr)
        return kFailureWord;
    if (gPrototype == nullptr && EnsurePrototype() != HostSuccess)
        return kFailureWord;
    std::unique_ptr<PluginBase> made(MakeInstance());
    if (made == nullptr)
        return kFailureWord;
    made->selfPointer = made.get();

    // One load per process, in the host's current context; a failed load
    // fails this and every later instantiation without a retry.
    if (!gGLLoadTried) {
        gGLLoadTried = true;
        gGLLoadOk = LoadGLFunctions() != 0;
    }
    if (!gGLLoadOk)
        return kFailureWord;

    std::uint32_t started = HostFailure;
    try {
        started = made->StartGL(viewport);
    } catch (...) {
        made->StopGL(); // free what a half-done StartGL made; the boundary answers
        throw;
    }
    if (started != HostSuccess) {
        made->StopGL();
        return kFailureWord;
    }
    return HostValueFromPointer(made.release());
}

// Once the instance is deleted the host must forget it, so the answer is
// success even when a hook threw: a host that read failure as "still alive"
// would use the freed pointer again. A Detach that throws still lets StopGL
// run, so that no GL object outlives its instance.
HostValue DestroyGLInstance(PluginBase* instance)
{
    const std::unique_ptr<PluginBase> doomed(instance);
    if (doomed->attached) {
        doomed->attached = false;
        try {
            doomed->Detach();
        } catch (...) {
        }
    }
    try {
        doomed->StopGL();
    } catch (...) {
    }
    return HostSuccess;
}

HostValue Dispatch(HostCode code, HostValue input, PluginBase* instance)
{
    const HostValue failure = FailureAnswer(code);
    const std::uint32_t index = LowHalf(input);
    // Codes 6, 9 and 36 hand this word to the query as its out value.
    HostValue answer = kFailureWord;
    PluginBase* prototype = nullptr;

    switch (code) {
    case HostCodes::GetInfo:
        return gPluginInfo != nullptr ? HostValueFromPointer(gPluginInfo->InfoBlock()) : failure;
    case HostCodes::GetExtendedInfo:
        return gPluginInfo != nullptr ? HostValueFromPointer(gPluginInfo->ExtendedBlock()) : failure;

    case HostCodes::DestroyPrototype:
        delete gPrototype;
        gPrototype = nullptr;
        return HostSuccess;
    case HostCodes::CreatePrototypeV2:
        return EnsurePrototype();

    case HostCodes::GetParamCount:
    case HostCodes::GetParamName:
    case HostCodes::GetParamDefault:
    case HostCodes::GetCapability:
    case HostCodes::GetParamType:
    case HostCodes::GetParamElementCount:
    case HostCodes::GetParamUsage:
    case HostCodes::GetExtraInfoText:
        prototype = Prototype();
        if (prototype == nullptr)
            return failure;
        break;
    case HostCodes::GetParamElementName:
    case HostCodes::GetParamElementValue:
    case HostCodes::GetParamRange:
        // The record is checked before any prototype is made.
        if (input == 0 || (prototype = Prototype()) == nullptr)
            return failure;
        break;

    case HostCodes::CreateGLInstance:
        return CreateGLInstance(RecordAt<const Viewport>(input));

    case HostCodes::GetParamDisplayText:
    case HostCodes::GetParamValue:
    case HostCodes::GetInputStatus:
    case HostCodes::DestroyGLInstance:
    case HostCodes::AttachInstance:
    case HostCodes::DetachInstance:
    case HostCodes::SetHostSampleRate:
        if (instance == nullptr)
            return failure;
        break;
    case HostCodes::SetParamValue:
    case HostCodes::ProcessGLFrame:
    case HostCodes::SetHostTime:
    case HostCodes::SetViewport:
    case HostCodes::SetParamElementValue:
    case HostCodes::SetBeatInfo:
    case HostCodes::SetHostInfo:
        if (instance == nullptr || input == 0)
            return failure;
        break;

    default:
        return failure;
    }

    switch (code) {
    case HostCodes::GetParamCount:
        return prototype->CountParams();
    case HostCodes::GetParamName:
        return HostValueFromPointer(prototype->QueryParamName(index));
    case HostCodes::GetParamDefault:
        return *prototype->QueryParamDefault(index, &answer);
    case HostCodes::GetCapability:
        return CapabilityOf(*prototype, index);
    case HostCodes::GetParamType:
        return prototype->QueryParamType(index);
    case HostCodes::GetParamElementCount:
        return prototype->CountParamElements(index);
    case HostCodes::GetParamUsage:
        return prototype->QueryParamUsage(index);
    case HostCodes::GetExtraInfoText:
        return HostValueFromPointer(prototype->ExtraInfoText());
    case HostCodes::GetParamElementName: {
        const ElementRef* element = RecordAt<const ElementRef>(input);
        return HostValueFromPointer(prototype->QueryElementName(element->paramIndex, element->elementIndex));
    }
    case HostCodes::GetParamElementValue: {
        const ElementRef* element = RecordAt<const ElementRef>(input);
        return *prototype->QueryElementValue(element->paramIndex, element->elementIndex, &answer);
    }
    case HostCodes::GetParamRange: {
        RangeQuery* query = RecordAt<RangeQuery>(input);
        const ffgl::RangeBounds bounds = prototype->QueryParamRange(query->paramIndex);
        query->min = bounds.min;
        query->max = bounds.max;
        return HostSuccess;
    }

    case HostCodes::GetParamDisplayText:
        return instance->ParamDisplayText(index);
    case HostCodes::SetParamValue: {
        const ParamValueInput* value = RecordAt<const ParamValueInput>(input);
        return instance->ApplyParamValue(value->paramIndex, value->value);
    }
    case HostCodes::GetParamValue:
        return *instance->ReadParamValue(&answer, index);
    case HostCodes::GetInputStatus:
        return instance->InputStatus(index);
    case HostCodes::ProcessGLFrame:
        if (!instance->attached) {
            instance->Attach();
            instance->attached = true;
        }
        return instance->RenderFrame(RecordAt<const FrameInput>(input));
    case HostCodes::DestroyGLInstance:
        return DestroyGLInstance(instance);
    case HostCodes::SetHostTime: {
        double time = 0.0; // the host's double need not be aligned
        std::memcpy(&time, RecordAt<const double>(input), sizeof time);
        return instance->UpdateTime(time);
    }
    case HostCodes::AttachInstance: {
        const std::uint32_t attachAnswer = instance->Attach();
        if (attachAnswer == HostSuccess)
            instance->attached = true;
        return attachAnswer;
    }
    case HostCodes::DetachInstance: {
        const std::uint32_t detachAnswer = instance->Detach();
        if (detachAnswer == HostSuccess)
            instance->attached = false;
        return detachAnswer;
    }
    case HostCodes::SetViewport:
        return instance->ChangeViewport(RecordAt<const Viewport>(input));
    case HostCodes::SetParamElementValue: {
        const ElementValueInput* element = RecordAt<const ElementValueInput>(input);
        return instance->WriteElementValue(element->paramIndex, element->elementIndex, element->value);
    }
    case HostCodes::SetBeatInfo:
        instance->UpdateBeat(RecordAt<const BeatInfo>(input));
        return HostSuccess;
    case HostCodes::SetHostInfo: {
        const HostInfo* info = RecordAt<const HostInfo>(input);
        instance->StoreHostInfo(info->hostName, info->hostVersion);
        return HostSuccess;
    }
    case HostCodes::SetHostSampleRate:
        instance->UpdateSampleRate(index);
        return HostSuccess;
    default:
        return failure;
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

// The boundary: the one place where anything thrown below is caught and
// turned into the code's failure answer.
PLUGIN_EXPORT HostValue plugMain(HostCode code, HostValue input, void* instance) noexcept
{
    try {
        return Dispatch(code, input, static_cast<PluginBase*>(instance));
    } catch (...) {
        return FailureAnswer(code);
    }
}
