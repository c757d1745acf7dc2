/*
 * Sits between the plug-in and a base GL lookup. Shader and program creation and the compile, link
 * and info-log queries answer from the settings in gFaults, and every other name reaches the base
 * unchanged. FromChoice turns one fuzz byte into settings and Set installs them. SetBase must run
 * before Resolve or any wrapped call, because gBase is called without a check.
 */
#include "FaultGL.h"

#include <cstring>

namespace faultgl {
namespace {

constexpr unsigned kCompileStatus = 0x8B81; // GL_COMPILE_STATUS
constexpr unsigned kLinkStatus = 0x8B82;    // GL_LINK_STATUS
constexpr unsigned kInfoLogLength = 0x8B84; // GL_INFO_LOG_LENGTH

Lookup gBase = nullptr;
Faults gFaults;

using CreateShaderFn = unsigned (*)(unsigned type);
using CreateProgramFn = unsigned (*)();

// Looks the base entry up on every call, so a new base or new faults take effect at once. With
// noObjects set, or no base entry, the answer is 0, as from a driver that cannot create the
// object.
unsigned CreateShader(unsigned type)
{
    const Proc base = gBase("glCreateShader");
    if (gFaults.noObjects || base == nullptr)
        return 0;
    return reinterpret_cast<CreateShaderFn>(base)(type);
}

unsigned CreateProgram()
{
    const Proc base = gBase("glCreateProgram");
    if (gFaults.noObjects || base == nullptr)
        return 0;
    return reinterpret_cast<CreateProgramFn>(base)();
}

// A query of object 0 is a GL error that leaves the value as it was.
void Query(unsigned object, unsigned name, int* value, unsigned statusName, bool fails)
{
    if (object == 0)
        return;
    // The status answers 0 or 1 from the fault flag. The log length counts the terminator, so a
    // logLength of 13 reports 14, while 0 reports no log. Every other name reads as 0.
    if (name == statusName)
        *value = fails ? 0 : 1;
    else if (name == kInfoLogLength)
        *value = gFaults.logLength > 0 ? static_cast<int>(gFaults.logLength + 1) : 0;
    else
        *value = 0;
}

void GetShaderiv(unsigned shader, unsigned name, int* value)
{
    Query(shader, name, value, kCompileStatus, gFaults.compileFails);
}

void GetProgramiv(unsigned program, unsigned name, int* value)
{
    Query(program, name, value, kLinkStatus, gFaults.linkFails);
}

// Writes at most maxLength - 1 characters of the log and a terminator, as
// GL does, and their count when asked for it.
void GetInfoLog(unsigned object, int maxLength, int* length, char* log)
{
    if (object == 0 || maxLength <= 0)
        return;
    static const char kText[] = "0:1(1): error: injected fault. ";
    // Example: logLength 26 with maxLength 10 gives 9 characters and the terminator at log[9];
    // maxLength 1 gives the terminator alone.
    unsigned count = gFaults.logLength < static_cast<unsigned>(maxLength - 1)
                         ? gFaults.logLength
                         : static_cast<unsigned>(maxLength - 1);
    for (unsigned i = 0; i < count; ++i)
        log[i] = kText[i % (sizeof kText - 1)];
    log[count] = '\0';
    if (length != nullptr)
        *length = static_cast<int>(count);
}

struct Entry
{
    const char* name;
    Proc proc;
};

const Entry kEntries[] = {
    {"glCreateShader", reinterpret_cast<Proc>(&CreateShader)},
    {"glCreateProgram", reinterpret_cast<Proc>(&CreateProgram)},
    {"glGetShaderiv", reinterpret_cast<Proc>(&GetShaderiv)},
    {"glGetProgramiv", reinterpret_cast<Proc>(&GetProgramiv)},
    {"glGetShaderInfoLog", reinterpret_cast<Proc>(&GetInfoLog)},
    {"glGetProgramInfoLog", reinterpret_cast<Proc>(&GetInfoLog)},
};

} // namespace

// Example: choice 0x0B (00001011) sets compileFails and linkFails, leaves noObjects clear, and
// gives logLength (0x0B >> 3) * 13 = 13. The largest choice, 0xFF, gives 31 * 13 = 403.
Faults FromChoice(std::uint8_t choice)
{
    Faults faults;
    faults.compileFails = (choice & 1) != 0;
    faults.linkFails = (choice & 2) != 0;
    faults.noObjects = (choice & 4) != 0;
    faults.logLength = (choice >> 3) * 13u;
    return faults;
}

void SetBase(Lookup base)
{
    gBase = base;
}

void Set(const Faults& faults)
{
    gFaults = faults;
}

Proc Resolve(const char* name)
{
    // The base decides whether the entry point exists at all.
    const Proc base = gBase(name);
    if (base == nullptr)
        return nullptr;
    // A name in the table replaces the base entry; any other name gets the base entry as it is.
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.proc;
    }
    return base;
}

} // namespace faultgl
