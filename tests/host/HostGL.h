// The test host's own OpenGL entry points, resolved by name from the current
// context. The host never shares a loader with the plug-ins it tests.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// X(return type, name, parameter list)
#define TESTHOST_GL_FUNCTIONS(X)                                                                             \
    X(GLenum, GetError, (void))                                                                              \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                                       \
    X(void, GetFloatv, (GLenum pname, GLfloat * data))                                                       \
    X(const GLubyte*, GetString, (GLenum name))                                                              \
    X(void, Finish, (void))                                                                                  \
    X(void, Flush, (void))                                                                                   \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                                     \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                        \
    X(void, Clear, (GLbitfield mask))                                                                        \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                        \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* data))    \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                     \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                             \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                    \
    X(void, ActiveTexture, (GLenum texture))                                                                 \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                       \
    X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint * params))                                \
    X(void, TexImage2D,                                                                                      \
      (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,        \
       GLenum format, GLenum type, const void* pixels))                                                      \
    X(void, TexSubImage2D,                                                                                   \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,              \
       GLenum format, GLenum type, const void* pixels))                                                      \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                             \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                                     \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                            \
    X(void, FramebufferTexture2D,                                                                            \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))                     \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                                       \
    X(void, BlitFramebuffer,                                                                                 \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,            \
       GLint dstY1, GLbitfield mask, GLenum filter))                                                         \
    X(void, UseProgram, (GLuint program))                                                                    \
    X(GLboolean, IsProgram, (GLuint program))                                                                \
    X(GLboolean, IsShader, (GLuint shader))                                                                  \
    X(GLboolean, IsBuffer, (GLuint buffer))                                                                  \
    X(GLboolean, IsVertexArray, (GLuint array))                                                              \
    X(GLboolean, IsTexture, (GLuint texture))                                                                \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                       \
    X(void, GetUniformfv, (GLuint program, GLint location, GLfloat * params))                                \
    X(void, GetUniformiv, (GLuint program, GLint location, GLint * params))                                  \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                    \
    X(void, GetAttachedShaders, (GLuint program, GLsizei maxCount, GLsizei * count, GLuint * shaders))       \
    X(GLuint, CreateProgram, (void))                                                                         \
    X(GLuint, CreateShader, (GLenum type))                                                                   \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))  \
    X(void, CompileShader, (GLuint shader))                                                                  \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                      \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))          \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))        \
    X(void, Uniform1i, (GLint location, GLint v0))                                                           \
    X(void, Uniform2f, (GLint location, GLfloat v0, GLfloat v1))                                             \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                   \
    X(void, LinkProgram, (GLuint program))                                                                   \
    X(void, DeleteProgram, (GLuint program))                                                                 \
    X(void, DeleteShader, (GLuint shader))                                                                   \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                   \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                           \
    X(void, BindVertexArray, (GLuint array))                                                                 \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                       \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                               \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                      \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                    \
    X(void, EnableVertexAttribArray, (GLuint index))                                                         \
    X(void, VertexAttribPointer,                                                                             \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))    \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))

namespace testhost {

using GlProc = void (*)();
using GlResolver = GlProc (*)(const char* name);

// Holds one function pointer per entry of TESTHOST_GL_FUNCTIONS, named without the gl prefix, so
// GL().Clear(mask) calls glClear. Every pointer starts null. Load must succeed with a context
// current before any member is called. A name that Load could not resolve stays null.
struct HostGL
{
// For example, X(void, Clear, (GLbitfield mask)) becomes `void (APIENTRY* Clear)(GLbitfield mask)
// = nullptr;`. APIENTRY supplies the platform's GL calling convention, which on 32-bit Windows
// differs from the default.
#define TESTHOST_GL_MEMBER(ret, name, params) ret(APIENTRY* name) params = nullptr;
    // The members here and the lookups in Load expand from the same list, so adding an entry point
    // is one X line. Its name must be the GL name without "gl", because Load resolves "gl" plus
    // the name. An entry the context lacks makes Load report it, and context creation fails.
    TESTHOST_GL_FUNCTIONS(TESTHOST_GL_MEMBER)
#undef TESTHOST_GL_MEMBER

    // Resolves every entry point; answers the first name that could not be
    // found, or an empty text when all were.
    std::string Load(GlResolver resolve);
};

// The entry points of the current test context (loaded by GlContext).
HostGL& GL();

// A program of the host's own from two texts, linked in the current context.
// When it does not link, `error` gets the link log (the program is still
// answered, for the caller to delete).
GLuint HostProgram(const char* vertex, const char* fragment, std::string* error);

} // namespace testhost
