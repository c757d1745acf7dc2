// The host entry of the FFGL 2.1 build and the process-wide state behind it.
//
// plugMain is the library's one export. The host calls it:
// - from one thread at a time: the thread that holds the host's OpenGL
//   context. Nothing here is locked, and the globals below are unguarded;
// - after loading the library, which has registered the record (gPluginInfo)
//   and made no GL call;
// - with `code` one of the FFGL 2.1 host codes (0 to 41), `input` either a
//   u32 in its low half (an index, a capability, a sample rate) or a pointer
//   to a host record, and `instance` either null or a pointer that an earlier
//   CreateGLInstance answered and that was not destroyed since. Records are
//   read during the call only.
//
// GL calls happen only under CreateGLInstance (the one-time entry-point load
// and StartGL), ProcessGLFrame and DestroyGLInstance, all in the context that
// is current on the calling thread.
//
// Answers: a 32-bit answer fills the low half of the 64-bit word and leaves
// the high half zero; a pointer fills all 64 bits. On failure each code gives
// its one failure answer: null for the text and record codes GetInfo,
// GetParamName, GetExtendedInfo, GetExtraInfoText and GetParamElementName,
// and the word {HostFailure, 0} for every other code, CreateGLInstance and
// GetParamDisplayText included. A null record pointer or a null instance
// fails the code without reading or calling anything. Codes this build does
// not handle answer {HostFailure, 0}. Nothing is ever thrown to the host:
// whatever goes wrong below, running out of memory included, ends as the
// code's failure answer.
#pragma once

#include "HostInterface.h"

#include <cstdint>

namespace ffgl {
class PluginBase;
}

#ifdef _WIN32
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLUGIN_EXPORT HostValue plugMain(HostCode code, HostValue input, void* instance) noexcept;

// The failure answer of a host code (see above).
HostValue FailureAnswer(HostCode code) noexcept;

// Makes the prototype through the registered factory unless it exists.
// HostFailure when there is no record or the factory makes nothing.
std::uint32_t EnsurePrototype();

// The instance that answers every code that names no instance; made on
// demand, deleted by DestroyPrototype, never given GL.
extern ffgl::PluginBase* gPrototype;
// The first CreateGLInstance that reaches its GL step loads the entry points
// once for the process; the outcome stands until the library is unloaded.
extern bool gGLLoadTried;
extern bool gGLLoadOk;
