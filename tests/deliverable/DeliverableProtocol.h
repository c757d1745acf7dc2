// The host function codes and capability numbers as a host knows them,
// declared on the host side like the records (no plug-in header is included
// by the tests). Codes 0 to 33 mean the same in both builds; 1 is the 1.6
// build's own, 34 to 41 the 2.1 build's own.
#pragma once

#include "HostRecords.h"

#include <cstdint>
#include <cstring>

namespace hostcode {
enum : std::uint32_t {
    GetInfo = 0,
    CreatePrototype = 1,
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
    CreatePrototypeV2 = 34,
    GetParamElementName = 35,
    GetParamElementValue = 36,
    SetParamElementValue = 37,
    SetBeatInfo = 38,
    SetHostInfo = 39,
    SetHostSampleRate = 40,
    GetParamRange = 41,
};
} // namespace hostcode

// Capability numbers, the input of GetCapability.
namespace hostcapability {
enum : std::uint32_t { GLProcessing = 4, HostTime = 5, MinInputs = 10, MaxInputs = 11 };
}

namespace hostrec {
// A float's bits in the low half, the high half zero: a float answer.
inline Word FloatWord(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace hostrec
