// The host function codes and capability numbers as a host knows them,
// declared on the host side like the records (no plug-in header is included
// by the tests). Codes 0 to 33 mean the same in both builds; 1 is the 1.6
// build's own, 34 to 41 the 2.1 build's own.
#pragma once

#include "HostCodes.h"
#include "HostRecords.h"

#include <cstdint>
#include <cstring>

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
