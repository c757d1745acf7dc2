/*
 * Binds the build's GL 1.3/2.0 entry points through glad from a lookup that can be replaced. The
 * GL16_ENTRY_POINTS list drives both the lookup array and the binding, so the two keep the same
 * order. gBound remembers a complete binding until SetGLLookup replaces the lookup, and glad's
 * on-demand loader resolves through the same lookup.
 */
#include "GLEntryPoints.h"
#include "Platform.h"

#include <glad/gl.h>

#include <cstddef>

// Every GL 1.3/2.0 entry point that the build calls.
#define GL16_ENTRY_POINTS(X)                                                                                 \
    X(glActiveTexture)                                                                                       \
    X(glAttachShader)                                                                                        \
    X(glCompileShader)                                                                                       \
    X(glCreateProgram)                                                                                       \
    X(glCreateShader)                                                                                        \
    X(glDeleteProgram)                                                                                       \
    X(glDeleteShader)                                                                                        \
    X(glGetProgramInfoLog)                                                                                   \
    X(glGetProgramiv)                                                                                        \
    X(glGetShaderInfoLog)                                                                                    \
    X(glGetShaderiv)                                                                                         \
    X(glLinkProgram)                                                                                         \
    X(glMultiTexCoord2d)                                                                                     \
    X(glShaderSource)                                                                                        \
    X(glUseProgram)

namespace gl16 {
namespace {

GLLookup gLookup = &platform16::LookupGLProc;
bool gBound = false;

GLADapiproc OnDemandLoader(const char* name)
{
    return reinterpret_cast<GLADapiproc>(gLookup(name));
}

} // namespace

bool BindEntryPoints()
{
    // The on-demand loader is registered on every call, including the calls that find the entry
    // points already bound.
    gladSetGLOnDemandLoader(&OnDemandLoader);
    if (gBound)
        return true;
#define GL16_LOOKUP(name) gLookup(#name),
    // Every name is looked up before any is bound, so one missing entry point leaves all of glad's
    // pointers untouched.
    const GLProc found[] = {GL16_ENTRY_POINTS(GL16_LOOKUP)};
#undef GL16_LOOKUP
    for (GLProc proc : found) {
        if (proc == nullptr)
            return false;
    }
    std::size_t next = 0;
// Expands in the list's order, so next steps through found in step with each name.
#define GL16_BIND(name) glad_##name = reinterpret_cast<decltype(glad_##name)>(found[next++]);
    GL16_ENTRY_POINTS(GL16_BIND)
#undef GL16_BIND
    gBound = true;
    return true;
}

void SetGLLookup(GLLookup lookup)
{
    // A null lookup restores the platform lookup. Clearing gBound makes the next BindEntryPoints
    // look up every name again in whatever context is current.
    gLookup = lookup != nullptr ? lookup : &platform16::LookupGLProc;
    gBound = false;
}

} // namespace gl16
