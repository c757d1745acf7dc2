// The host function codes and capability numbers as a host knows them,
// declared on the host side like the records (no plug-in header is included
// by the tests). Codes 0 to 33 mean the same in both builds; 1 is the 1.6
// build's own, 34 to 41 the 2.1 build's own.
#pragma once

#include "HostCodes.h"
#include "HostRecords.h"

#include <cstdint>

// Capability numbers, the input of GetCapability.
namespace hostcapability {
enum : std::uint32_t { GLProcessing = 4, HostTime = 5, MinInputs = 10, MaxInputs = 11 };
}
