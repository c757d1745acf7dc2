/*
 * Fake GL entry points that record each call's name and up to four numeric arguments in a fixed
 * 256-entry table instead of doing driver work. Lookup hands these functions out by name, and
 * Install makes it the build's lookup while clearing the log and any refusal, so Install must come
 * before the build binds its entry points. The stubs answer with fixed names (program 1, vertex
 * shader 2, any other shader 3) and report GL_TRUE for compile and link status, 0 for every other
 * query. Refuse makes one name resolve to null.
 */
#include "StubGL.h"

#include "GLEntryPoints.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace stubgl {
namespace {

// Fixed capacity so logging never allocates; calls past it are counted but not stored.
constexpr int kMaxCalls = 256;
Call gCalls[kMaxCalls];
int gCallCount = 0;
// Only one name can be refused at a time; Refuse replaces it and Install clears it.
const char* gRefused = nullptr;

void Log(const char* name, double a = 0, double b = 0, double c = 0, double d = 0)
{
    if (gCallCount < kMaxCalls)
        gCalls[gCallCount] = Call{name, {a, b, c, d}};
    // The count keeps rising past kMaxCalls, so CallCount still reports calls that were dropped
    // from the table.
    ++gCallCount;
}

void APIENTRY ActiveTexture(GLenum unit)
{
    Log("glActiveTexture", unit);
}
void APIENTRY AttachShader(GLuint program, GLuint shader)
{
    Log("glAttachShader", program, shader);
}
void APIENTRY CompileShader(GLuint shader)
{
    Log("glCompileShader", shader);
}
GLuint APIENTRY CreateProgram()
{
    Log("glCreateProgram");
    return 1;
}
GLuint APIENTRY CreateShader(GLenum type)
{
    Log("glCreateShader", type);
    // GL_FRAGMENT_SHADER or any other type gets 3.
    return type == GL_VERTEX_SHADER ? 2 : 3;
}
void APIENTRY DeleteProgram(GLuint program)
{
    Log("glDeleteProgram", program);
}
void APIENTRY DeleteShader(GLuint shader)
{
    Log("glDeleteShader", shader);
}
void APIENTRY GetProgramInfoLog(GLuint program, GLsizei, GLsizei*, GLchar*)
{
    Log("glGetProgramInfoLog", program);
}
void APIENTRY GetProgramiv(GLuint program, GLenum name, GLint* value)
{
    Log("glGetProgramiv", program, name);
    *value = name == GL_LINK_STATUS ? GL_TRUE : 0;
}
void APIENTRY GetShaderInfoLog(GLuint shader, GLsizei, GLsizei*, GLchar*)
{
    Log("glGetShaderInfoLog", shader);
}
void APIENTRY GetShaderiv(GLuint shader, GLenum name, GLint* value)
{
    Log("glGetShaderiv", shader, name);
    *value = name == GL_COMPILE_STATUS ? GL_TRUE : 0;
}
void APIENTRY LinkProgram(GLuint program)
{
    Log("glLinkProgram", program);
}
void APIENTRY MultiTexCoord2d(GLenum unit, GLdouble s, GLdouble t)
{
    Log("glMultiTexCoord2d", unit, s, t);
}
void APIENTRY ShaderSource(GLuint shader, GLsizei count, const GLchar* const*, const GLint*)
{
    Log("glShaderSource", shader, count);
}
void APIENTRY UseProgram(GLuint program)
{
    Log("glUseProgram", program);
}

using Proc = void (*)();
struct Stub
{
    const char* name;
    Proc proc;
};

// Every stub is stored as void(*)() so one table holds them all; the build must cast each back to
// its real signature before calling it.
const Stub kStubs[] = {
    {"glActiveTexture", reinterpret_cast<Proc>(&ActiveTexture)},
    {"glAttachShader", reinterpret_cast<Proc>(&AttachShader)},
    {"glCompileShader", reinterpret_cast<Proc>(&CompileShader)},
    {"glCreateProgram", reinterpret_cast<Proc>(&CreateProgram)},
    {"glCreateShader", reinterpret_cast<Proc>(&CreateShader)},
    {"glDeleteProgram", reinterpret_cast<Proc>(&DeleteProgram)},
    {"glDeleteShader", reinterpret_cast<Proc>(&DeleteShader)},
    {"glGetProgramInfoLog", reinterpret_cast<Proc>(&GetProgramInfoLog)},
    {"glGetProgramiv", reinterpret_cast<Proc>(&GetProgramiv)},
    {"glGetShaderInfoLog", reinterpret_cast<Proc>(&GetShaderInfoLog)},
    {"glGetShaderiv", reinterpret_cast<Proc>(&GetShaderiv)},
    {"glLinkProgram", reinterpret_cast<Proc>(&LinkProgram)},
    {"glMultiTexCoord2d", reinterpret_cast<Proc>(&MultiTexCoord2d)},
    {"glShaderSource", reinterpret_cast<Proc>(&ShaderSource)},
    {"glUseProgram", reinterpret_cast<Proc>(&UseProgram)},
};

} // namespace

void (*Lookup(const char* name))()
{
    // Checked before the table, so a refused name answers null even though it has a stub.
    if (gRefused != nullptr && std::strcmp(name, gRefused) == 0)
        return nullptr;
    for (const Stub& stub : kStubs) {
        if (std::strcmp(name, stub.name) == 0)
            return stub.proc;
    }
    return nullptr;
}

void Install()
{
    gRefused = nullptr;
    ClearLog();
    gl16::SetGLLookup(&Lookup);
}

void Refuse(const char* name)
{
    gRefused = name;
}

int CallCount()
{
    return gCallCount;
}

const Call& CallAt(int index)
{
    return gCalls[index];
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    // Bounded by both the count and the capacity, so an overflowed log yields only the first 256
    // names.
    for (int i = 0; i < gCallCount && i < kMaxCalls; ++i)
        names.emplace_back(gCalls[i].name);
    return names;
}

void ClearLog()
{
    // Old entries stay in the table but are overwritten by later Log calls, and Names reads no
    // further than the count.
    gCallCount = 0;
}

} // namespace stubgl
