#include "GLLoader.h"

#include <glad/gl.h>

namespace {

GLResolver gResolver = &platform::GetGLProcAddress;

GLADapiproc Resolve(const char* name)
{
    return reinterpret_cast<GLADapiproc>(gResolver(name));
}

// Every entry point that the build calls.
bool AllEntryPointsPresent()
{
    const void* const entryPoints[] = {
        reinterpret_cast<const void*>(glad_glActiveTexture),
        reinterpret_cast<const void*>(glad_glAttachShader),
        reinterpret_cast<const void*>(glad_glBindBuffer),
        reinterpret_cast<const void*>(glad_glBindTexture),
        reinterpret_cast<const void*>(glad_glBindVertexArray),
        reinterpret_cast<const void*>(glad_glBufferData),
        reinterpret_cast<const void*>(glad_glCompileShader),
        reinterpret_cast<const void*>(glad_glCreateProgram),
        reinterpret_cast<const void*>(glad_glCreateShader),
        reinterpret_cast<const void*>(glad_glDeleteBuffers),
        reinterpret_cast<const void*>(glad_glDeleteProgram),
        reinterpret_cast<const void*>(glad_glDeleteShader),
        reinterpret_cast<const void*>(glad_glDeleteVertexArrays),
        reinterpret_cast<const void*>(glad_glDrawArrays),
        reinterpret_cast<const void*>(glad_glEnableVertexAttribArray),
        reinterpret_cast<const void*>(glad_glGenBuffers),
        reinterpret_cast<const void*>(glad_glGenVertexArrays),
        reinterpret_cast<const void*>(glad_glGetProgramInfoLog),
        reinterpret_cast<const void*>(glad_glGetProgramiv),
        reinterpret_cast<const void*>(glad_glGetShaderInfoLog),
        reinterpret_cast<const void*>(glad_glGetShaderiv),
        reinterpret_cast<const void*>(glad_glGetUniformLocation),
        reinterpret_cast<const void*>(glad_glLinkProgram),
        reinterpret_cast<const void*>(glad_glShaderSource),
        reinterpret_cast<const void*>(glad_glTexParameteri),
        reinterpret_cast<const void*>(glad_glTransformFeedbackVaryings),
        reinterpret_cast<const void*>(glad_glUniform1f),
        reinterpret_cast<const void*>(glad_glUniform1i),
        reinterpret_cast<const void*>(glad_glUniform2f),
        reinterpret_cast<const void*>(glad_glUniform3f),
        reinterpret_cast<const void*>(glad_glUniform4f),
        reinterpret_cast<const void*>(glad_glUseProgram),
        reinterpret_cast<const void*>(glad_glVertexAttribPointer),
    };
    for (const void* entryPoint : entryPoints) {
        if (entryPoint == nullptr)
            return false;
    }
    return true;
}

// glad's load also answers 0 when it cannot copy a GL 3+ context's extension
// list: when the copy cannot be allocated, and when the context lists no
// extension at all. This build reads no extension flag, so then only the
// entry points through which the context is read decide; glad has loaded
// the others by that time. Answers the context's version, or 0.
int ReadableContextVersion()
{
    if (glad_glGetString == nullptr || glad_glGetString(GL_VERSION) == nullptr)
        return 0;
    if (glad_glGetIntegerv == nullptr || glad_glGetStringi == nullptr)
        return 0;
    GLint major = 0;
    GLint minor = 0;
    glad_glGetIntegerv(GL_MAJOR_VERSION, &major);
    glad_glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major >= 3 ? GLAD_MAKE_VERSION(major, minor) : 0;
}

#ifdef GLAD_OPTION_GL_DEBUG
GLCallTracer gTracer = nullptr;

void TracePreCall(const char* name, GLADapiproc, int argCount, ...)
{
    if (gTracer == nullptr)
        return;
    va_list args;
    va_start(args, argCount);
    gTracer(name, argCount, args);
    va_end(args);
}

// The generated default reads glGetError after each call, which would
// swallow errors that the host is entitled to see; do nothing instead.
void SilentPostCall(void*, const char*, GLADapiproc, int, ...)
{
}
#endif

} // namespace

int LoadGLFunctions()
{
#ifdef GLAD_OPTION_GL_DEBUG
    gladSetGLPreCallback(&TracePreCall);
    gladSetGLPostCallback(&SilentPostCall);
#endif
    int version = gladLoadGL(&Resolve);
    if (version == 0)
        version = ReadableContextVersion();
    if (version == 0 || !AllEntryPointsPresent())
        return 0;
    return version;
}

void SetGLResolver(GLResolver resolver)
{
    gResolver = resolver != nullptr ? resolver : &platform::GetGLProcAddress;
}

#ifdef GLAD_OPTION_GL_DEBUG
void SetGLCallTracer(GLCallTracer tracer)
{
    gTracer = tracer;
}
#else
void SetGLCallTracer(GLCallTracer)
{
}
#endif
