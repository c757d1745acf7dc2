// Shader faults over a GL driver that does no work: the entry points that
// create shader objects and report compile and link results answer as a
// driver would whose compiler fails, whose linker fails, that cannot create
// objects, or that writes an info log. Every other entry point is the base
// driver's.
#pragma once

#include <cstdint>

namespace faultgl {

using Proc = void (*)();
using Lookup = Proc (*)(const char* name);

struct Faults
{
    bool compileFails = false;
    bool linkFails = false;
    bool noObjects = false; // glCreateShader and glCreateProgram answer 0
    unsigned logLength = 0; // characters in every shader and program log
};

// Bits 0 to 2 of the choice pick the three failures; the rest, the log length.
Faults FromChoice(std::uint8_t choice);

// The driver beneath the faults, and the faults (none at first).
void SetBase(Lookup base);
void Set(const Faults& faults);

// A lookup for the plug-in: the fault layer's entry points over the base.
Proc Resolve(const char* name);

} // namespace faultgl
