/*
 * Implements a GL driver that does no drawing: Resolve maps a GL function name to one of this
 * file's entry points by a linear search of kEntries, and each entry point records its own name
 * before answering. Queries answer the constants of a 4.1 core context, object creators and
 * uniform lookups take numbers from one shared counter, and shader and program status queries
 * report success. All state is file-level globals, so every caller shares one log and one name
 * sequence. Reset restores the counter, the log and the uniform switch, while ClearLog clears only
 * the log.
 */
#include "NullGL.h"

#include <cstring>

#ifdef _WIN32
#define NULLGL_API __stdcall
#else
#define NULLGL_API
#endif

namespace testhost {
namespace nullgl {
namespace {

// Entries point at string literals, so nothing is copied or freed; slots past gCount may hold
// names from before the last Reset and are overwritten as calls are recorded.
const char* gLog[kLogCapacity];
std::size_t gCount = 0;
// Shared by programs, shaders, generated objects and uniform locations; it starts at 1 so the
// first name handed out is never zero.
unsigned gNextName = 1;
bool gUniformsMissing = false;

void Record(const char* name)
{
    // The count rises even when the buffer is full, so Count reports every call while Log keeps
    // the first kLogCapacity: after 4100 calls Count answers 4100 and Log holds 4096 names.
    if (gCount < kLogCapacity)
        gLog[gCount] = name;
    ++gCount;
}

using Enum = unsigned;
using Int = int;
using Sizei = int;
using Uint = unsigned;

// Context queries that a loader makes before anything else.
const unsigned char* NULLGL_API GetString(Enum name)
{
    Record("glGetString");
    switch (name) {
    case 0x1F00:
        return reinterpret_cast<const unsigned char*>("null"); // GL_VENDOR
    case 0x1F01:
        return reinterpret_cast<const unsigned char*>("null driver"); // GL_RENDERER
    case 0x1F02:
        return reinterpret_cast<const unsigned char*>("4.1 (Core Profile)"); // GL_VERSION
    case 0x8B8C:
        return reinterpret_cast<const unsigned char*>("4.10"); // GL_SHADING_LANGUAGE_VERSION
    default:
        // Any other name answers an empty text rather than null.
        return reinterpret_cast<const unsigned char*>("");
    }
}
const unsigned char* NULLGL_API GetStringi(Enum, Uint)
{
    Record("glGetStringi");
    return reinterpret_cast<const unsigned char*>("");
}
void NULLGL_API GetIntegerv(Enum name, Int* value)
{
    Record("glGetIntegerv");
    // A null destination is skipped, but the call has already been recorded.
    if (value == nullptr)
        return;
    switch (name) {
    case 0x821B:
        *value = 4;
        break; // GL_MAJOR_VERSION
    case 0x821C:
        *value = 1;
        break; // GL_MINOR_VERSION
    // glad's loader fails a GL 3+ context that lists no extension at all, so
    // the null driver lists one (its name is the empty text of GetStringi).
    case 0x821D:
        *value = 1;
        break; // GL_NUM_EXTENSIONS
    // Every other query answers 0.
    default:
        *value = 0;
        break;
    }
}
Enum NULLGL_API GetError()
{
    Record("glGetError");
    return 0;
}

Uint NULLGL_API CreateProgram()
{
    Record("glCreateProgram");
    return gNextName++;
}
Uint NULLGL_API CreateShader(Enum)
{
    Record("glCreateShader");
    return gNextName++;
}
void NULLGL_API GetShaderiv(Uint, Enum name, Int* value)
{
    Record("glGetShaderiv");
    *value = name == 0x8B81 ? 1 : 0; // GL_COMPILE_STATUS true, no log
}
void NULLGL_API GetProgramiv(Uint, Enum name, Int* value)
{
    Record("glGetProgramiv");
    *value = name == 0x8B82 ? 1 : 0; // GL_LINK_STATUS true, no log
}
Int NULLGL_API GetUniformLocation(Uint, const char*)
{
    Record("glGetUniformLocation");
    // Each lookup consumes a number from the shared counter, so locations are distinct and
    // interleave with object names: after Reset, glCreateProgram answers 1 and the next
    // glGetUniformLocation answers 2.
    return gUniformsMissing ? -1 : static_cast<Int>(gNextName++);
}
// Not recorded itself; each wrapper below records its own GL name first. A count of zero or less
// writes nothing.
void NULLGL_API GenNames(Sizei count, Uint* names)
{
    for (Sizei i = 0; i < count; ++i)
        names[i] = gNextName++;
}
void NULLGL_API GenVertexArrays(Sizei count, Uint* names)
{
    Record("glGenVertexArrays");
    GenNames(count, names);
}
void NULLGL_API GenBuffers(Sizei count, Uint* names)
{
    Record("glGenBuffers");
    GenNames(count, names);
}
void NULLGL_API GenTextures(Sizei count, Uint* names)
{
    Record("glGenTextures");
    GenNames(count, names);
}

// Calls whose arguments the null driver ignores: each gets an entry point of
// its own that only records its name. The functions take no parameters; on
// the platforms built here a caller's arguments are simply left unread.
#define NULLGL_RECORDING_CALLS(X)                                                                            \
    X(ActiveTexture)                                                                                         \
    X(AttachShader)                                                                                          \
    X(BindBuffer) X(BindTexture) X(BindVertexArray) X(BufferData) X(CompileShader) X(DeleteBuffers)          \
        X(DeleteProgram) X(DeleteShader) X(DeleteVertexArrays) X(DeleteTextures) X(DrawArrays)               \
            X(EnableVertexAttribArray) X(GetProgramInfoLog) X(GetShaderInfoLog) X(LinkProgram)               \
                X(ShaderSource) X(TexParameteri) X(TransformFeedbackVaryings) X(Uniform1f) X(Uniform1i)      \
                    X(Uniform2f) X(Uniform3f) X(Uniform4f) X(UseProgram) X(VertexAttribPointer)              \
                        X(MultiTexCoord2d) X(Viewport) X(Begin) X(End) X(Vertex2f) X(DetachShader) X(Flush)  \
                            X(Finish)

// "gl" #name pastes the prefix on, so the recorded name is the same text that Resolve matches in
// kEntries.
#define NULLGL_DEFINE(name)                                                                                  \
    void NULLGL_API name()                                                                                   \
    {                                                                                                        \
        Record("gl" #name);                                                                                  \
    }
// Expands to one recording-only function per name in the list.
NULLGL_RECORDING_CALLS(NULLGL_DEFINE)
#undef NULLGL_DEFINE

struct Entry
{
    const char* name;
    Proc proc;
};

// Each expansion ends in a comma, so the explicitly written entries can follow the macro's output
// directly.
#define NULLGL_ENTRY(name) {"gl" #name, reinterpret_cast<Proc>(&name)},
const Entry kEntries[] = {
    NULLGL_RECORDING_CALLS(NULLGL_ENTRY){"glGetString", reinterpret_cast<Proc>(&GetString)},
    {"glGetStringi", reinterpret_cast<Proc>(&GetStringi)},
    {"glGetIntegerv", reinterpret_cast<Proc>(&GetIntegerv)},
    {"glGetError", reinterpret_cast<Proc>(&GetError)},
    {"glCreateProgram", reinterpret_cast<Proc>(&CreateProgram)},
    {"glCreateShader", reinterpret_cast<Proc>(&CreateShader)},
    {"glGetShaderiv", reinterpret_cast<Proc>(&GetShaderiv)},
    {"glGetProgramiv", reinterpret_cast<Proc>(&GetProgramiv)},
    {"glGetUniformLocation", reinterpret_cast<Proc>(&GetUniformLocation)},
    {"glGenVertexArrays", reinterpret_cast<Proc>(&GenVertexArrays)},
    {"glGenBuffers", reinterpret_cast<Proc>(&GenBuffers)},
    {"glGenTextures", reinterpret_cast<Proc>(&GenTextures)},
};
#undef NULLGL_ENTRY

} // namespace

// Answers the first entry whose name matches exactly; a null or unknown name answers null, so a
// loader treats that function as unavailable.
Proc Resolve(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.proc;
    }
    return nullptr;
}

void Reset()
{
    gCount = 0;
    gNextName = 1;
    gUniformsMissing = false;
}

std::vector<std::string> Log()
{
    // Clamped because gCount can exceed the buffer's capacity.
    const std::size_t kept = gCount < kLogCapacity ? gCount : kLogCapacity;
    return std::vector<std::string>(gLog, gLog + kept);
}

std::size_t Count()
{
    return gCount;
}

// The name counter and the uniform switch are kept, so names keep rising across ClearLog calls.
void ClearLog()
{
    gCount = 0;
}

void SetUniformsMissing(bool missing)
{
    gUniformsMissing = missing;
}

} // namespace nullgl
} // namespace testhost
