/*
 * A fake OpenGL driver for the test host: Resolve hands out entry points by their GL name, and
 * each one logs its call, with its arguments as numbers, before it answers. Standing alone, the
 * fake answers everything itself as a 4.1 core context that names objects from one counter and
 * lets every compile and link succeed. Over a base resolver given in the settings, names that
 * carry no fault resolve straight to the base, and only the fault-carrying ones are wrapped; they
 * reach the base through gNext, bound at lookup. Reset installs settings and restarts the names,
 * the lookup count and the log, while Set only swaps the settings.
 */
#include "FakeGL.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <type_traits>

namespace testhost {
namespace fakegl {
namespace {

// Every entry point of the fake, with its type: X(name, result, parameters).
#define FAKEGL_ENTRY_POINTS(X)                                                                               \
    X(ActiveTexture, void, (GLenum))                                                                         \
    X(AttachShader, void, (GLuint, GLuint))                                                                  \
    X(Begin, void, (GLenum))                                                                                 \
    X(BindBuffer, void, (GLenum, GLuint))                                                                    \
    X(BindTexture, void, (GLenum, GLuint))                                                                   \
    X(BindVertexArray, void, (GLuint))                                                                       \
    X(BufferData, void, (GLenum, GLsizeiptr, const void*, GLenum))                                           \
    X(CompileShader, void, (GLuint))                                                                         \
    X(CreateProgram, GLuint, ())                                                                             \
    X(CreateShader, GLuint, (GLenum))                                                                        \
    X(DeleteBuffers, void, (GLsizei, const GLuint*))                                                         \
    X(DeleteProgram, void, (GLuint))                                                                         \
    X(DeleteShader, void, (GLuint))                                                                          \
    X(DeleteTextures, void, (GLsizei, const GLuint*))                                                        \
    X(DeleteVertexArrays, void, (GLsizei, const GLuint*))                                                    \
    X(DetachShader, void, (GLuint, GLuint))                                                                  \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                                            \
    X(EnableVertexAttribArray, void, (GLuint))                                                               \
    X(End, void, ())                                                                                         \
    X(Finish, void, ())                                                                                      \
    X(Flush, void, ())                                                                                       \
    X(GenBuffers, void, (GLsizei, GLuint*))                                                                  \
    X(GenTextures, void, (GLsizei, GLuint*))                                                                 \
    X(GenVertexArrays, void, (GLsizei, GLuint*))                                                             \
    X(GetError, GLenum, ())                                                                                  \
    X(GetIntegerv, void, (GLenum, GLint*))                                                                   \
    X(GetProgramInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                         \
    X(GetProgramiv, void, (GLuint, GLenum, GLint*))                                                          \
    X(GetShaderInfoLog, void, (GLuint, GLsizei, GLsizei*, GLchar*))                                          \
    X(GetShaderiv, void, (GLuint, GLenum, GLint*))                                                           \
    X(GetString, const GLubyte*, (GLenum))                                                                   \
    X(GetStringi, const GLubyte*, (GLenum, GLuint))                                                          \
    X(GetUniformLocation, GLint, (GLuint, const GLchar*))                                                    \
    X(LinkProgram, void, (GLuint))                                                                           \
    X(MultiTexCoord2d, void, (GLenum, GLdouble, GLdouble))                                                   \
    X(ShaderSource, void, (GLuint, GLsizei, const GLchar* const*, const GLint*))                             \
    X(TexParameteri, void, (GLenum, GLenum, GLint))                                                          \
    X(TransformFeedbackVaryings, void, (GLuint, GLsizei, const GLchar* const*, GLenum))                      \
    X(Uniform1f, void, (GLint, GLfloat))                                                                     \
    X(Uniform1i, void, (GLint, GLint))                                                                       \
    X(Uniform2f, void, (GLint, GLfloat, GLfloat))                                                            \
    X(Uniform3f, void, (GLint, GLfloat, GLfloat, GLfloat))                                                   \
    X(Uniform4f, void, (GLint, GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(UseProgram, void, (GLuint))                                                                            \
    X(Vertex2f, void, (GLfloat, GLfloat))                                                                    \
    X(VertexAttribPointer, void, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                   \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))

// Numbers each entry point in list order; Count is one past the last and sizes gNext.
enum class Id : std::size_t {
#define FAKEGL_ID(name, result, params) name,
    FAKEGL_ENTRY_POINTS(FAKEGL_ID)
#undef FAKEGL_ID
        Count
};

// Ties each Id to its result type, its function type and its GL name, which is "gl" plus the list
// name: Id::Begin gives "glBegin".
template <Id id> struct Signature;
#define FAKEGL_SIGNATURE(name, result, params)                                                               \
    template <> struct Signature<Id::name>                                                                   \
    {                                                                                                        \
        using Result = result;                                                                               \
        using Fn = result params;                                                                            \
        static constexpr const char* kName = "gl" #name;                                                     \
    };
FAKEGL_ENTRY_POINTS(FAKEGL_SIGNATURE)
#undef FAKEGL_SIGNATURE

// Picks the answer of one entry point by overload (found through ADL, so an
// answer may be declared after the templates that call it).
template <Id id> struct Tag
{
};

// The settings in force, replaced whole by Reset and Set.
Settings gSettings;
// Names start from 1, so no created object is 0, which the queries treat as no object; programs,
// shaders, buffers, textures, vertex arrays and uniform locations all share this one counter.
GLuint gNextName = 1;
// Counts every call of Resolve, the refused ones included.
std::size_t gLookups = 0;
// Holds at most kLogCapacity calls; later calls are counted in gCount but not kept.
Call gLog[kLogCapacity];
// Counts every logged call, so it may exceed kLogCapacity.
std::size_t gCount = 0;
// The base's entry point behind each of the fake's, bound at lookup.
Proc gNext[static_cast<std::size_t>(Id::Count)];

// A pointer is logged as its address; any other value is converted to double.
template <typename T> double AsNumber(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<double>(reinterpret_cast<std::uintptr_t>(value));
    else
        return static_cast<double>(value);
}

// Records each argument as a number. The trailing 0.0 keeps the array non-empty for calls without
// arguments. At most kMaxArgs values are kept, while argCount keeps the true count, and unused
// slots are zeroed.
template <typename... A> void Record(const char* name, A... args)
{
    // With the log full, the call is dropped from the log but still counted below.
    if (gCount < kLogCapacity) {
        Call& call = gLog[gCount];
        call.name = name;
        call.argCount = static_cast<int>(sizeof...(A));
        const double values[] = {AsNumber(args)..., 0.0};
        for (int at = 0; at < Call::kMaxArgs; ++at)
            call.args[at] = at < call.argCount ? values[at] : 0.0;
    }
    ++gCount;
}

// The fake driver's own answer: none unless given below.
template <Id id, typename... A> typename Signature<id>::Result Own(Tag<id>, A...)
{
    using Result = typename Signature<id>::Result;
    // Result() is zero or null, or nothing for void: GetError answers 0, which is GL_NO_ERROR.
    return Result();
}

// The base's entry point when there is one, else the fake's own answer.
template <Id id, typename... A> typename Signature<id>::Result Pass(A... args)
{
    using Fn = typename Signature<id>::Fn;
    // A slot is set only by Resolve over a base; a null slot means the fake answers by itself.
    if (const Proc next = gNext[static_cast<std::size_t>(id)])
        return reinterpret_cast<Fn*>(next)(args...);
    // The Tag argument lets a non-template Own declared further down win over this template, since
    // ADL finds it at instantiation.
    return Own(Tag<id>{}, args...);
}

// The answer with the settings' faults: none unless given below.
template <Id id, typename... A> typename Signature<id>::Result Answer(Tag<id>, A... args)
{
    // Entry points without a fault of their own just pass on.
    return Pass<id>(args...);
}

template <Id id, typename Fn = typename Signature<id>::Fn> struct EntryPoint;
// Unpacks the signature into a parameter list, so that Call has exactly the GL function type and
// its address can be handed out as a Proc.
template <Id id, typename R, typename... A> struct EntryPoint<id, R(A...)>
{
    static R Call(A... args)
    {
        // Logging comes first, so every call through the fake's own entry point is recorded,
        // faulted or forwarded alike.
        Record(Signature<id>::kName, args...);
        return Answer(Tag<id>{}, args...);
    }
};

GLuint NewName()
{
    // Post-increment: the first name after Reset is 1.
    return gNextName++;
}

const GLubyte* Text(const char* text)
{
    return reinterpret_cast<const GLubyte*>(text);
}

// The fake alone: a 4.1 core context.
const GLubyte* Own(Tag<Id::GetString>, GLenum name)
{
    // Any other name gets an empty, non-null string.
    switch (name) {
    case GL_VENDOR:
        return Text("fake");
    case GL_RENDERER:
        return Text("fake driver");
    case GL_VERSION:
        return Text("4.1 (Core Profile)");
    case GL_SHADING_LANGUAGE_VERSION:
        return Text("4.10");
    default:
        return Text("");
    }
}

const GLubyte* Own(Tag<Id::GetStringi>, GLenum, GLuint)
{
    // Every index gets the same name, whatever extensionCount says.
    return Text("GL_fake_extension");
}

void Own(Tag<Id::GetIntegerv>, GLenum name, GLint* value)
{
    // A null destination is ignored rather than written.
    if (value == nullptr)
        return;
    switch (name) {
    case GL_MAJOR_VERSION:
        *value = 4;
        break;
    case GL_MINOR_VERSION:
        *value = 1;
        break;
    case GL_NUM_EXTENSIONS:
        *value = gSettings.extensionCount;
        break;
    default:
        *value = 0;
        break;
    }
}

GLuint Own(Tag<Id::CreateProgram>)
{
    // Each program and shader takes the next shared name.
    return NewName();
}

GLuint Own(Tag<Id::CreateShader>, GLenum)
{
    return NewName();
}

GLint Own(Tag<Id::GetUniformLocation>, GLuint, const GLchar*)
{
    // Locations come from the same counter, so each lookup gets a new positive location and never
    // -1.
    return static_cast<GLint>(NewName());
}

void NewNames(GLsizei count, GLuint* names)
{
    // A count of zero or less writes nothing.
    for (GLsizei at = 0; at < count; ++at)
        names[at] = NewName();
}
void Own(Tag<Id::GenBuffers>, GLsizei count, GLuint* names)
{
    NewNames(count, names);
}
void Own(Tag<Id::GenTextures>, GLsizei count, GLuint* names)
{
    NewNames(count, names);
}
void Own(Tag<Id::GenVertexArrays>, GLsizei count, GLuint* names)
{
    NewNames(count, names);
}

// Every compile and link succeeds, with no log. A query of object 0 is a GL
// error that leaves the value as it was.
void ObjectQuery(GLuint object, GLenum name, GLint* value, GLenum status)
{
    // Object 0 leaves the value untouched. Otherwise the status name gets GL_TRUE, and any other
    // name, GL_INFO_LOG_LENGTH included, gets 0.
    if (object != 0)
        *value = name == status ? GL_TRUE : 0;
}
void Own(Tag<Id::GetShaderiv>, GLuint shader, GLenum name, GLint* value)
{
    ObjectQuery(shader, name, value, GL_COMPILE_STATUS);
}
void Own(Tag<Id::GetProgramiv>, GLuint program, GLenum name, GLint* value)
{
    ObjectQuery(program, name, value, GL_LINK_STATUS);
}

// Writes at most maxLength - 1 characters of a log of `length` characters
// and a terminator, as GL does, and their count when asked for it.
void WriteLog(unsigned length, GLsizei maxLength, GLsizei* written, GLchar* log)
{
    // With no room, nothing is written: no terminator and no count.
    if (maxLength <= 0)
        return;
    // The text repeats to fill the length: with logText "ab", length 5 and maxLength 4, limit is
    // 3, so "aba" and a terminator are written, and written becomes 3.
    const char* const text = gSettings.logText;
    const std::size_t textLength = std::strlen(text);
    const unsigned limit = static_cast<unsigned>(maxLength - 1);
    const unsigned count = length < limit ? length : limit;
    for (unsigned at = 0; at < count; ++at)
        log[at] = text[at % textLength];
    log[count] = '\0';
    if (written != nullptr)
        *written = static_cast<GLsizei>(count);
}
void Own(Tag<Id::GetShaderInfoLog>, GLuint shader, GLsizei maxLength, GLsizei* written, GLchar* log)
{
    // The fake alone has no log: only the terminator is written, and the count is 0.
    if (shader != 0)
        WriteLog(0, maxLength, written, log);
}
void Own(Tag<Id::GetProgramInfoLog>, GLuint program, GLsizei maxLength, GLsizei* written, GLchar* log)
{
    if (program != 0)
        WriteLog(0, maxLength, written, log);
}

// The faults, alone or over a base.
GLuint Answer(Tag<Id::CreateProgram>)
{
    // With noObjects, creation answers 0, GL's failure value, even over a base.
    return gSettings.noObjects ? 0 : Pass<Id::CreateProgram>();
}

GLuint Answer(Tag<Id::CreateShader>, GLenum type)
{
    return gSettings.noObjects ? 0 : Pass<Id::CreateShader>(type);
}

GLint Answer(Tag<Id::GetUniformLocation>, GLuint program, const GLchar* name)
{
    // -1 is GL's answer for a uniform that is not found.
    return gSettings.uniformsMissing ? -1 : Pass<Id::GetUniformLocation>(program, name);
}

// Answers a query that a fault decides; false leaves it to the driver.
bool FaultedQuery(GLuint object, GLenum name, GLint* value, GLenum status, bool fails)
{
    // Object 0 is left to the driver; the fake alone leaves the value as it was.
    if (object == 0)
        return false;
    // The status fault is checked first; when fails is false, the status query falls through to
    // the driver.
    if (name == status && fails) {
        *value = 0;
        return true;
    }
    // The reported length counts the terminator: logLength 10 reports 11, matching the 10
    // characters and '\0' that WriteLog writes.
    if (name == GL_INFO_LOG_LENGTH && gSettings.logLength > 0) {
        *value = static_cast<GLint>(gSettings.logLength + 1);
        return true;
    }
    return false;
}
void Answer(Tag<Id::GetShaderiv>, GLuint shader, GLenum name, GLint* value)
{
    if (!FaultedQuery(shader, name, value, GL_COMPILE_STATUS, gSettings.compileFails))
        Pass<Id::GetShaderiv>(shader, name, value);
}
void Answer(Tag<Id::GetProgramiv>, GLuint program, GLenum name, GLint* value)
{
    if (!FaultedQuery(program, name, value, GL_LINK_STATUS, gSettings.linkFails))
        Pass<Id::GetProgramiv>(program, name, value);
}

void Answer(Tag<Id::GetShaderInfoLog>, GLuint shader, GLsizei maxLength, GLsizei* written, GLchar* log)
{
    // A logLength of 0 means no log fault, so the call goes to the base or to the fake's empty
    // log.
    if (shader != 0 && gSettings.logLength > 0)
        WriteLog(gSettings.logLength, maxLength, written, log);
    else
        Pass<Id::GetShaderInfoLog>(shader, maxLength, written, log);
}
void Answer(Tag<Id::GetProgramInfoLog>, GLuint program, GLsizei maxLength, GLsizei* written, GLchar* log)
{
    if (program != 0 && gSettings.logLength > 0)
        WriteLog(gSettings.logLength, maxLength, written, log);
    else
        Pass<Id::GetProgramInfoLog>(program, maxLength, written, log);
}

// The entry points that stand over a base: those that carry faults.
bool CarriesFaults(Id id)
{
    // Only these names are wrapped over a base. Any other name resolves to the base's own entry
    // point, so its calls are not logged.
    switch (id) {
    case Id::CreateProgram:
    case Id::CreateShader:
    case Id::GetProgramInfoLog:
    case Id::GetProgramiv:
    case Id::GetShaderInfoLog:
    case Id::GetShaderiv:
    case Id::GetUniformLocation:
        return true;
    default:
        return false;
    }
}

struct Entry
{
    const char* name;
    Id id;
    Proc proc;
};

#define FAKEGL_ENTRY(name, result, params)                                                                   \
    {Signature<Id::name>::kName, Id::name, reinterpret_cast<Proc>(&EntryPoint<Id::name>::Call)},
// One entry per listed entry point, searched linearly by name in Resolve.
const Entry kEntries[] = {FAKEGL_ENTRY_POINTS(FAKEGL_ENTRY)};
#undef FAKEGL_ENTRY

} // namespace

Proc Resolve(const char* name)
{
    // Counted before any refusal, so refused lookups show in LookupCount.
    ++gLookups;
    // noEntryPoints refuses every name; a null name is refused too.
    if (name == nullptr || gSettings.noEntryPoints)
        return nullptr;
    if (gSettings.refused != nullptr && std::strcmp(name, gSettings.refused) == 0)
        return nullptr;
    // The base is asked first, even for names outside the table.
    const Proc base = gSettings.base != nullptr ? gSettings.base(name) : nullptr;
    // Over a base, the base decides whether the entry point exists at all.
    if (gSettings.base != nullptr && base == nullptr)
        return nullptr;
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.name, name) != 0)
            continue;
        // Over a base, a name without faults goes straight to the base and bypasses the log.
        if (base != nullptr && !CarriesFaults(entry.id))
            return base;
        // Bound at each lookup, so the slot holds the base's answer from the latest lookup of this
        // name.
        gNext[static_cast<std::size_t>(entry.id)] = base;
        return entry.proc;
    }
    // A name outside the table gets the base's answer, or null when the fake stands alone.
    return base;
}

void Reset(const Settings& settings)
{
    // gNext keeps its bindings; they change only at the next lookup.
    gSettings = settings;
    gNextName = 1;
    gLookups = 0;
    gCount = 0;
}

void Set(const Settings& settings)
{
    // Names, counts and the log carry on, so faults can change midway through a run.
    gSettings = settings;
}

std::size_t CallCount()
{
    return gCount;
}

const Call& CallAt(std::size_t index)
{
    // The index must be below both CallCount and kLogCapacity; it is not checked.
    return gLog[index];
}

std::vector<std::string> Names()
{
    // Only the calls actually kept are listed, in call order.
    const std::size_t kept = gCount < kLogCapacity ? gCount : kLogCapacity;
    std::vector<std::string> names;
    for (std::size_t at = 0; at < kept; ++at)
        names.emplace_back(gLog[at].name);
    return names;
}

void ClearLog()
{
    // Only the log restarts; the names and the lookup count carry on.
    gCount = 0;
}

std::size_t LookupCount()
{
    return gLookups;
}

} // namespace fakegl
} // namespace testhost
