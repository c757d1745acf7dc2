// The host function codes, as the host declares them for itself (no plug-in
// header is included by the test host).
#pragma once

#include <cstdint>

namespace hostcode {

enum : std::uint32_t {
    GetInfo = 0,
    CreatePrototype = 1, // FFGL 1.6 only
    DestroyPrototype = 2,
    GetParamCount = 4,
    GetParamName = 5,
    GetParamDefault = 6,
    GetParamDisplayText = 7,
    SetParamValue = 8,
    GetParamValue = 9,
    GetCapability = 10,
    GetExtendedInfo = 13,
    GetParamType = 15,
    GetInputStatus = 16,
    ProcessGLFrame = 17,
    CreateGLInstance = 18,
    DestroyGLInstance = 19,
    SetHostTime = 20,
    AttachInstance = 21,
    DetachInstance = 22,
    SetViewport = 23,
    GetParamElementCount = 31,
    GetParamUsage = 32,
    GetExtraInfoText = 33,
    CreatePrototypeV2 = 34, // FFGL 2.1 only, up to 41
    GetParamElementName = 35,
    GetParamElementValue = 36,
    SetParamElementValue = 37,
    SetBeatInfo = 38,
    SetHostInfo = 39,
    SetHostSampleRate = 40,
    GetParamRange = 41,
};

} // namespace hostcode
