/*
 * Drives one GLSL program through creation, compiling, linking and use, printing driver logs to
 * standard output. CompileAndLink creates any missing objects and compiles the fragment stage,
 * then the vertex stage, through CompileStage. CompileStage prints each log via WriteLog and
 * attaches only a stage that compiled. CompileAndLink then links and keeps the answer in
 * linkStatus. Release deletes the objects and zeroes their names, so a later CompileAndLink
 * creates them anew.
 */
#include "FFGLShader.h"
#include "QvorKnobscatter.h"

#include <glad/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Writes "<prefix><log>\n" when the object has a log. A log whose buffer
// cannot be had is left out.
template <typename GetIv, typename GetLog>
void WriteLog(GLuint object, GetIv getIv, GetLog getLog, const char* format, const char* stage)
{
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    // The extra zeroed byte keeps the log terminated even when the driver fills all length bytes
    // without a terminator.
    auto* log = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (log == nullptr)
        return;
    getLog(object, length, nullptr, log);
    // The shader format takes two strings (stage, then log) and the program format one, so a null
    // stage selects the one-argument form.
    if (stage != nullptr)
        std::printf(format, stage, log);
    else
        std::printf(format, log);
    std::free(log);
}

// Compiles one stage; answers true when it compiled and was attached.
bool CompileStage(GLuint program, GLuint shader, const char* text, const char* stage)
{
    // A missing shader object or an empty text skips the stage with no GL call, so a program can
    // still link from the other stage alone.
    if (shader == 0 || text == nullptr || text[0] == '\0')
        return false;
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    WriteLog(shader, glGetShaderiv, glGetShaderInfoLog, "%s shader log: %s\n", stage);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::printf("%s shader compilation FAILED\n", stage);
        return false;
    }
    glAttachShader(program, shader);
    return true;
}

} // namespace

std::uint32_t FFGLShader::CompileAndLink(const char* vertexText, const char* fragmentText)
{
    // Cleared first, so every early return leaves linkStatus at 0.
    linkStatus = 0;
    if (programId == 0)
        CreateObjects();
    // When the program cannot be created, or neither shader can, nothing is compiled.
    if (programId == 0 || (vertexShader == 0 && fragmentShader == 0))
        return 0;

    // The fragment stage first: its lines come before the vertex stage's.
    const bool fragmentAttached = CompileStage(programId, fragmentShader, fragmentText, "Fragment");
    const bool vertexAttached = CompileStage(programId, vertexShader, vertexText, "Vertex");
    if (!fragmentAttached && !vertexAttached)
        return 0;

    glLinkProgram(programId);
    WriteLog(programId, glGetProgramiv, glGetProgramInfoLog, "Program link log: %s\n", nullptr);
    GLint status = 0;
    glGetProgramiv(programId, GL_LINK_STATUS, &status);
    linkStatus = status;
    if (linkStatus == GL_TRUE)
        return 1;
    std::printf("Program link FAILED\n");
    // A failed link answers the raw status, which is 0 for GL_FALSE.
    return static_cast<std::uint32_t>(linkStatus);
}

std::uint32_t FFGLShader::CompileEffectSources()
{
    return CompileAndLink(gVertexShaderSource, gFragmentShaderSource);
}

std::uint32_t FFGLShader::Activate()
{
    if (programId == 0)
        return 0;
    glUseProgram(programId);
    return 1;
}

std::uint32_t FFGLShader::Deactivate()
{
    glUseProgram(0);
    return 1;
}

void FFGLShader::CreateObjects()
{
    // Each object is created only while its name is 0, so a repeated call keeps the objects that
    // already exist.
    if (programId == 0)
        programId = glCreateProgram();
    if (vertexShader == 0)
        vertexShader = glCreateShader(GL_VERTEX_SHADER);
    if (fragmentShader == 0)
        fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
}

void FFGLShader::Release()
{
    if (fragmentShader != 0) {
        glDeleteShader(fragmentShader);
        fragmentShader = 0;
    }
    if (vertexShader != 0) {
        glDeleteShader(vertexShader);
        vertexShader = 0;
    }
    if (programId != 0) {
        glDeleteProgram(programId);
        programId = 0;
    }
}
