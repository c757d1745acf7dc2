/*
 * Builds the floors the deliverable benchmark sets beside the plug-in: a shader program compiled
 * and linked from the shared texts, a direct draw of the plug-in's quad for each profile, and a
 * framebuffer blit. Direct21 keeps a vertex array and buffer holding the six-vertex quad and sets
 * the per-frame uniforms before each draw. Direct16 draws an immediate-mode quad whose texture
 * coordinates cover the used part of the texture. Blit attaches the input texture to a read
 * framebuffer of its own and copies it into the target. Constructors report failure in their error
 * string, which the caller checks before drawing.
 */
#include "FloorDraws.h"

#include "GlContext.h"

#include "ShaderTexts.h"

#include <cstdio>
#include <string>

namespace floordraw {
namespace {

using testhost::GL;

// Entry points that the test host's own table does not hold, resolved the
// way the plug-ins resolve theirs.
struct ExtraGL
{
    void(APIENTRY* Uniform1f)(GLint, GLfloat) = nullptr;
    void(APIENTRY* MultiTexCoord2d)(GLenum, GLdouble, GLdouble) = nullptr;
};

// Resolved once, on the first call, in a function-local static; an entry point that does not
// resolve stays null, and the Direct21 and Direct16 constructors turn that into their error.
const ExtraGL& Extra()
{
    static const ExtraGL extra = [] {
        ExtraGL table;
        table.Uniform1f =
            reinterpret_cast<decltype(table.Uniform1f)>(testhost::GlContext::Resolve("glUniform1f"));
        table.MultiTexCoord2d = reinterpret_cast<decltype(table.MultiTexCoord2d)>(
            testhost::GlContext::Resolve("glMultiTexCoord2d"));
        return table;
    }();
    return extra;
}

// Returns the shader name, or 0 with the info log in *error; the 1024-byte buffer cuts the log to
// 1023 characters.
GLuint CompileStage(GLenum type, const char* text, std::string* error)
{
    const GLuint shader = GL().CreateShader(type);
    GL().ShaderSource(shader, 1, &text, nullptr);
    GL().CompileShader(shader);
    GLint compiled = 0;
    GL().GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    char log[1024] = {};
    GL().GetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " text did not compile: " + log;
    GL().DeleteShader(shader);
    return 0;
}

// The plug-in's quad: six vertices of u, v, x, y, z.
const float kQuadVertices[6][5] = {
    {0, 1, -1, 1, 0},  {1, 1, 1, 1, 0}, {0, 0, -1, -1, 0},
    {0, 0, -1, -1, 0}, {1, 1, 1, 1, 0}, {1, 0, 1, -1, 0},
};

// Turns a byte offset into the pointer form that glVertexAttribPointer takes when a buffer is
// bound.
const void* Offset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

// The fragment stage is only compiled if the vertex stage compiled, and GL silently ignores the
// DeleteShader of 0 that follows a vertex failure. The shaders are deleted right after linking;
// the program keeps them until it is deleted itself. Returns 0 on any failure.
GLuint CompileAndLink(const char* vertexText, const char* fragmentText, std::string* error)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexText, error);
    const GLuint fragment = vertex != 0 ? CompileStage(GL_FRAGMENT_SHADER, fragmentText, error) : 0;
    if (fragment == 0) {
        GL().DeleteShader(vertex);
        return 0;
    }
    const GLuint program = GL().CreateProgram();
    GL().AttachShader(program, vertex);
    GL().AttachShader(program, fragment);
    GL().LinkProgram(program);
    GL().DeleteShader(vertex);
    GL().DeleteShader(fragment);
    GLint linked = 0;
    GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    *error = "the program did not link";
    GL().DeleteProgram(program);
    return 0;
}

// GL silently ignores the deletion of program 0, so success and failure both end in one delete.
bool BareCompileAndLink(const char* vertexText, const char* fragmentText)
{
    std::string error;
    const GLuint program = CompileAndLink(vertexText, fragmentText, &error);
    GL().DeleteProgram(program);
    return program != 0;
}

Direct21::Direct21()
{
    const std::string fragment =
        std::string(shadertext::kFragmentHeader21) + shadertext::kHeaderAddition21 + shadertext::kEffectLine21;
    program = CompileAndLink(shadertext::kVertex21, fragment.c_str(), &error);
    GL().GenVertexArrays(1, &vertexArray);
    GL().GenBuffers(1, &vertexBuffer);
    GL().BindVertexArray(vertexArray);
    GL().BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GL().BufferData(GL_ARRAY_BUFFER, sizeof kQuadVertices, kQuadVertices, GL_STATIC_DRAW);
    GL().EnableVertexAttribArray(0);
    // A stride of 20 bytes is five floats per vertex: attribute 0 reads x, y, z from byte 8, and
    // attribute 1 reads u, v from byte 0.
    GL().VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, Offset(8));
    GL().EnableVertexAttribArray(1);
    GL().VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, Offset(0));
    GL().BindVertexArray(0);
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    // Frame calls glUniform1f through this table, so its absence is reported as the error,
    // replacing any compile error.
    if (Extra().Uniform1f == nullptr)
        error = "glUniform1f is missing";
}

Direct21::~Direct21()
{
    GL().DeleteBuffers(1, &vertexBuffer);
    GL().DeleteVertexArrays(1, &vertexArray);
    GL().DeleteProgram(program);
}

void Direct21::Frame(const hostrec::TextureRecord& texture, const hostrec::ViewportRecord& viewport)
{
    const auto& gl = GL();
    const auto uniform1f = Extra().Uniform1f;
    // frameCount grows by one per call, so time advances by 1/60 per frame: the third frame sets
    // time to 0.05.
    ++frameCount;
    const float time = static_cast<float>(frameCount) / 60.0f;
    gl.UseProgram(program);
    uniform1f(gl.GetUniformLocation(program, "time"), time);
    uniform1f(gl.GetUniformLocation(program, "deltaTime"), 1.0f / 60.0f);
    gl.Uniform1i(gl.GetUniformLocation(program, "frame"), frameCount);
    gl.Uniform2f(gl.GetUniformLocation(program, "resolution"), static_cast<float>(viewport.width),
                 static_cast<float>(viewport.height));
    uniform1f(gl.GetUniformLocation(program, "bpm"), 120.0f);
    uniform1f(gl.GetUniformLocation(program, "phase"), 0.0f);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    gl.UseProgram(program);
    gl.Uniform1i(gl.GetUniformLocation(program, "inputTexture"), 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture.handle);
    // maxUV is the used fraction of the texture: a 1920x1080 image in a 2048x2048 texture gives
    // (0.9375, about 0.527), and the scenes' equal sizes give (1, 1).
    gl.Uniform2f(gl.GetUniformLocation(program, "maxUV"),
                 static_cast<float>(texture.width) / static_cast<float>(texture.hardwareWidth),
                 static_cast<float>(texture.height) / static_cast<float>(texture.hardwareHeight));
    gl.BindVertexArray(vertexArray);
    gl.DrawArrays(GL_TRIANGLES, 0, 6);
    gl.BindVertexArray(0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.UseProgram(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

Direct16::Direct16()
{
    program = CompileAndLink(shadertext::kVertex16, shadertext::kFragment16, &error);
    if (Extra().MultiTexCoord2d == nullptr)
        error = "glMultiTexCoord2d is missing";
}

Direct16::~Direct16()
{
    GL().DeleteProgram(program);
}

void Direct16::Frame(const hostrec::TextureRecord& texture)
{
    const auto multiTexCoord2d = Extra().MultiTexCoord2d;
    // smax and tmax are computed the same way as maxUV in Direct21, in double because
    // glMultiTexCoord2d takes doubles.
    const double smax = static_cast<double>(texture.width) / texture.hardwareWidth;
    const double tmax = static_cast<double>(texture.height) / texture.hardwareHeight;
    GL().UseProgram(program);
    GL().ActiveTexture(GL_TEXTURE0);
    // The four GL 1.1 calls go to the system library, as the plug-in's do.
    glBindTexture(GL_TEXTURE_2D, texture.handle);
    // Each texture coordinate is set before its vertex, because glVertex2f emits a vertex with the
    // current coordinate; the corners run from bottom left through top left, top right and bottom
    // right.
    glBegin(GL_QUADS);
    multiTexCoord2d(GL_TEXTURE0, 0.0, 0.0);
    glVertex2f(-1.0f, -1.0f);
    multiTexCoord2d(GL_TEXTURE0, 0.0, tmax);
    glVertex2f(-1.0f, 1.0f);
    multiTexCoord2d(GL_TEXTURE0, smax, tmax);
    glVertex2f(1.0f, 1.0f);
    multiTexCoord2d(GL_TEXTURE0, smax, 0.0);
    glVertex2f(1.0f, -1.0f);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    GL().UseProgram(0);
}

Blit::Blit(GLuint texture, GLuint target, int width, int height)
    : target(target), width(width), height(height)
{
    // The input texture becomes colour attachment 0 of the blit's own read framebuffer; afterward
    // the target is bound for reading again.
    GL().GenFramebuffers(1, &source);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    GL().FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, target);
}

Blit::~Blit()
{
    // The target is bound for both reading and drawing before the source is deleted, so no binding
    // is left on the deleted framebuffer.
    GL().BindFramebuffer(GL_FRAMEBUFFER, target);
    GL().DeleteFramebuffers(1, &source);
}

void Blit::Frame()
{
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    GL().BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // The source and destination rectangles are the same size, and only colour is copied with
    // nearest filtering: a copy with no scaling.
    GL().BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    GL().BindFramebuffer(GL_FRAMEBUFFER, target);
}

} // namespace floordraw
