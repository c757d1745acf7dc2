// A fuzzing host: it plays a sequence of plugMain calls read from the
// fuzzer's input against the linked build and checks, after every call, what
// must hold whatever the sequence. A violation prints what broke and aborts.
//
// It keeps the host contract: records are valid or null, and the instance
// argument is null or an instance that the sequence created and has not
// destroyed. Every record lives in its own heap block for the call only, so
// AddressSanitizer sees a read past a record or a record kept after the call.
// At the end every live instance and the prototype are destroyed.
//
// Input format (a missing byte reads as 0, so any input is complete):
//   step     := op instance payload
//   op       := c < 0xF0: code c % 48 | 0xFF: code from the next 4 bytes (LE)
//             | 0xF0..0xFE: a driver step (op - 0xF0, the next byte); no call
//   instance := 0: null | k: the ((k - 1) mod live)th live instance, null if none
//   payload  := by the code's input, for a code the build handles; a number otherwise
//     number   := b < 0xFE: b | 0xFE u32 (LE) | 0xFF u64 (LE)
//     float    := 4 bytes (LE bits);  double := 8 bytes (LE bits)
//     record   := 0: null | p, then its fields (for the double, p > 1 places it
//                 at offset p % 8 of its block: the host need not align it)
//     Viewport          := number x4
//     FrameInput        := a, then: a & 0x80: a null array, inputCount a number;
//                          else a % 5 entries (= inputCount), each 0 (null) or
//                          p number x5 (width, height, hardware width/height, handle)
//     ParamValueInput   := number (index) number (value word)
//     ElementRef        := number number;  ElementValueInput := number number float
//     RangeQuery        := number float float;  BeatInfo := float float
//     HostInfo          := text text, text := 0xFF: null | L, then L bytes
#pragma once

#include "FakeGL.h"
#include "HostRecords.h"

#include <cstddef>
#include <cstdint>

namespace fuzzhost {

using hostrec::Word;

// What differs between the two builds, as the host sees it. Everything else
// is checked the same way in both.
struct BuildRules
{
    std::uint32_t apiMajor;
    std::uint32_t apiMinor;
    // The highest code of the interface; codes above it and the listed gaps
    // are not handled.
    std::uint32_t lastCode;
    bool handlesCreatePrototype; // code 1
    Word createFailure;
    Word displayTextWithoutInstance;
    Word displayTextOfAbsent;
    Word valueOfAbsent;
    std::uint32_t glProcessingCapability;
    std::uint32_t hostTimeCapability;
    std::uint32_t hostTimeAnswer; // SetHostTime with an instance and a time
    bool viewportRecordRequired;  // SetViewport fails a null Viewport
    // Element count and usage of an existing (float) parameter.
    std::uint32_t elementCountOfParam;
    std::uint32_t usageOfParam;
    // Sets the GL driver's state between calls, replacing the last one: kind
    // 0 the shader faults of ShaderFaults from the choice, kind 1 a fault of the
    // build's own, any other kind a healthy driver. Answers whether a new
    // instance can start on it.
    bool (*driverStep)(std::uint8_t kind, std::uint8_t choice);
    // Installs the driver in its healthy state; runs before each input.
    void (*setUpDriver)();
    hostrec::PlugMainFn plugMain;
};

// The fake GL driver's shader faults for a driver step's choice: bits 0 to 2
// a failed compile, a failed link and no objects; the rest, the log length.
testhost::fakegl::Settings ShaderFaults(std::uint8_t choice);

// The rules of the build that the target links; defined by Fuzz21.cpp or
// Fuzz16.cpp. The target's entry points are in FuzzHost.cpp.
extern const BuildRules kBuildRules;

} // namespace fuzzhost
