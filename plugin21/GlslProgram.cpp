/*
 * Compiles GLSL source texts into shader objects, links them into a program and forwards uniform
 * writes to GL. CompileAndLink walks a table of stages whose entries refer back to the object's
 * own shader fields, so each name is stored in the object as soon as it is created. On any failure
 * it calls Release, which deletes whatever is held. LinkStages attaches the compiled shaders,
 * passes any transform-feedback varyings before linking and checks the link status. The setters
 * need a current context and the program made current with Activate.
 */
#include "GlslProgram.h"

#include "Log.h"

#include <glad/gl.h>

#include <memory>
#include <new>
#include <string_view>

namespace {

// The fields are references, not copies: CompileStage writes the new shader name straight into the
// GlslProgram field, and the text is the caller's string, which must outlive the call.
struct Stage
{
    std::string_view name;
    GLenum type;
    const std::string& text;
    std::uint32_t& shader;
};

// Shader and program objects answer through the same two query shapes.
using GetParameterProc = PFNGLGETSHADERIVPROC;
using GetInfoLogProc = PFNGLGETSHADERINFOLOGPROC;

// Writes the object's info log after the prefix parts, when the driver has
// one. Each query starts from 0, so an object GL cannot query logs nothing.
// Running out of memory for the buffer skips the line; the outcome of the
// compile or link does not depend on it.
template <typename... Prefix>
void LogInfoLog(GLuint object, GetParameterProc getParameter, GetInfoLogProc getInfoLog,
                const Prefix&... prefix)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    // One byte beyond the reported length, value-initialised to zero, so the buffer is terminated
    // even if the driver writes fewer characters.
    std::unique_ptr<char[]> log(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]());
    if (!log)
        return;
    getInfoLog(object, length, nullptr, log.get());
    LogMessage(prefix..., log.get());
}

bool StatusIsTrue(GLuint object, GetParameterProc getParameter, GLenum status)
{
    GLint value = 0;
    getParameter(object, status, &value);
    return value == GL_TRUE;
}

// Answers whether the shader compiled, writing its log and failure lines.
bool CompileStage(const Stage& stage)
{
    // Stored before compiling so that Release can delete this shader if this stage or a later one
    // fails.
    stage.shader = glCreateShader(stage.type);
    const GLchar* source = stage.text.c_str();
    glShaderSource(stage.shader, 1, &source, nullptr);
    glCompileShader(stage.shader);

    LogInfoLog(stage.shader, glGetShaderiv, glGetShaderInfoLog, stage.name, " shader log: ");
    if (!StatusIsTrue(stage.shader, glGetShaderiv, GL_COMPILE_STATUS)) {
        LogMessage(stage.name, " shader compilation FAILED");
        return false;
    }
    return true;
}

// Hands the names to GL as one array of texts, freed right after the call.
// False when that array cannot be allocated.
bool PassFeedbackVaryings(GLuint program, const std::vector<std::string>& names) noexcept
{
    // Only reserve can throw here; once it succeeds, the push_backs stay within capacity and the
    // pointers into names stay valid through the GL call.
    try {
        std::vector<const GLchar*> texts;
        texts.reserve(names.size());
        for (const std::string& name : names)
            texts.push_back(name.c_str());
        glTransformFeedbackVaryings(program, static_cast<GLsizei>(texts.size()), texts.data(),
                                    GL_INTERLEAVED_ATTRIBS);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void DeleteShader(std::uint32_t& shader)
{
    // Zero is skipped, which lets Release be repeated without GL calls.
    if (shader != 0) {
        glDeleteShader(shader);
        shader = 0;
    }
}

} // namespace

bool GlslProgram::CompileAndLink(const std::string& vertexText, const std::string& geometryText,
                                 const std::string& fragmentText)
{
    // A vertex stage is required; the fragment stage may be absent only for a transform-feedback
    // program.
    if (vertexText.empty() || (fragmentText.empty() && feedbackVaryings.empty()))
        return false;

    const Stage stages[] = {
        {"Vertex", GL_VERTEX_SHADER, vertexText, vertexShader},
        {"Geometry", GL_GEOMETRY_SHADER, geometryText, geometryShader},
        {"Fragment", GL_FRAGMENT_SHADER, fragmentText, fragmentShader},
    };
    for (const Stage& stage : stages) {
        if (stage.text.empty())
            continue;
        // For example, a geometry failure after a good vertex compile deletes that vertex shader
        // too.
        if (!CompileStage(stage)) {
            Release();
            return false;
        }
    }

    // On success the shaders stay attached and held until the owner calls Release.
    if (LinkStages())
        return true;
    Release();
    return false;
}

bool GlslProgram::LinkStages()
{
    programId = glCreateProgram();
    // vertexShader is non-zero here, because CompileAndLink returns before linking when the vertex
    // text is empty.
    glAttachShader(programId, vertexShader);
    if (geometryShader != 0)
        glAttachShader(programId, geometryShader);
    if (fragmentShader != 0)
        glAttachShader(programId, fragmentShader);
    // Varyings take effect only at the next link, so they are set before glLinkProgram.
    if (!feedbackVaryings.empty() && !PassFeedbackVaryings(programId, feedbackVaryings)) {
        // Linking without them would silently capture the wrong outputs.
        LogMessage("Program link FAILED");
        return false;
    }
    glLinkProgram(programId);

    // The driver's log comes first, so a failure line follows the reasons for it.
    LogInfoLog(programId, glGetProgramiv, glGetProgramInfoLog, "Program link log: ");
    if (!StatusIsTrue(programId, glGetProgramiv, GL_LINK_STATUS)) {
        LogMessage("Program link FAILED");
        return false;
    }
    return true;
}

void GlslProgram::Release()
{
    DeleteShader(vertexShader);
    DeleteShader(fragmentShader);
    DeleteShader(geometryShader);
    if (programId != 0) {
        glDeleteProgram(programId);
        programId = 0;
    }
}

void GlslProgram::Activate() const
{
    glUseProgram(programId);
}

std::int32_t GlslProgram::UniformLocation(const char* name) const
{
    return glGetUniformLocation(programId, name);
}

void GlslProgram::BindTextureSampler(const char* name, std::uint32_t unit, const TextureInfo& texture) const
{
    // The sampler uniform takes the unit number, e.g. 3, while glActiveTexture takes GL_TEXTURE0 +
    // 3.
    SetIntAt(UniformLocation(name), static_cast<std::int32_t>(unit));
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.handle);
}

void GlslProgram::SetInt(const char* name, std::int32_t value) const
{
    SetIntAt(UniformLocation(name), value);
}

void GlslProgram::SetFloat(const char* name, float value) const
{
    SetFloatAt(UniformLocation(name), value);
}

void GlslProgram::SetVec2(const char* name, float x, float y) const
{
    SetVec2At(UniformLocation(name), x, y);
}

void GlslProgram::SetIntAt(std::int32_t location, std::int32_t value) const
{
    glUniform1i(location, value);
}

void GlslProgram::SetFloatAt(std::int32_t location, float value) const
{
    glUniform1f(location, value);
}

void GlslProgram::SetVec2At(std::int32_t location, float x, float y) const
{
    glUniform2f(location, x, y);
}

void GlslProgram::SetVec3At(std::int32_t location, float x, float y, float z) const
{
    glUniform3f(location, x, y, z);
}

void GlslProgram::SetVec4At(std::int32_t location, float x, float y, float z, float w) const
{
    glUniform4f(location, x, y, z, w);
}
