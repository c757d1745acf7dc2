// The tests' fake OpenGL driver, for both builds' loaders (the 2.1 build's
// SetGLResolver, the 1.6 build's gl16::SetGLLookup): entry points that do no
// driver work, for counting the plug-in's own calls, allocations and
// instructions, and for faults that a real driver does not make on demand.
//
// Alone, it answers like a driver on which every object gets a fresh name
// from a counter (Reset starts it at 1), every shader compiles and every
// program links without a log. Over a base lookup (the real driver, for
// example testhost::GlContext::Resolve), every name is the base's own entry
// point except the few that carry faults, which apply the faults and hand
// every other query to the base's.
//
// Each call that reaches the fake's entry points is logged with its
// arguments into a fixed buffer, so recording allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testhost {
namespace fakegl {

using Proc = void (*)();
using Lookup = Proc (*)(const char* name);

// Every refusal and fault of the driver; the defaults are a healthy driver.
struct Settings
{
    bool compileFails = false; // GL_COMPILE_STATUS answers 0
    bool linkFails = false;    // GL_LINK_STATUS answers 0
    bool noObjects = false;    // glCreateShader and glCreateProgram answer 0
    // Characters in every shader and program info log (0: the driver's own),
    // taken from logText over and over.
    unsigned logLength = 0;
    const char* logText = "0:1(1): error: injected fault. ";
    bool uniformsMissing = false; // glGetUniformLocation answers -1
    // GL_NUM_EXTENSIONS of the fake alone. glad's loader fails a GL 3+
    // context that lists none, so the default lists one.
    int extensionCount = 1;
    const char* refused = nullptr; // a name that Resolve answers null for
    bool noEntryPoints = false;    // Resolve answers null for every name
    Lookup base = nullptr;         // the driver beneath; null: the fake alone
};

// Answers the entry point for a GL name, or null for a name that the driver
// does not have or refuses; counts every lookup. The loader of either build
// takes it as it is.
Proc Resolve(const char* name);

// Starts a case: these settings, object names from 1 again, an empty log and
// no lookup counted.
void Reset(const Settings& settings = Settings{});
// Changes the settings only. Faults take effect on the next call; a refusal
// or a base, on the next lookup.
void Set(const Settings& settings);

struct Call
{
    static constexpr int kMaxArgs = 6;
    const char* name;
    int argCount;
    double args[kMaxArgs]; // numbers as they are, pointers as their address
};

// The calls made since the last Reset or ClearLog, in order. At most
// kLogCapacity are kept; CallCount() keeps counting past that.
constexpr std::size_t kLogCapacity = 4096;
std::size_t CallCount();
const Call& CallAt(std::size_t index);
// The kept calls' names (allocates: ask after counting allocations).
std::vector<std::string> Names();
void ClearLog();

std::size_t LookupCount();

} // namespace fakegl
} // namespace testhost
