/*
 * Fills the test host's one process-wide GL table by name and builds host programs through it.
 * Load expands the function list, resolves "gl" plus each member name, and reports only the first
 * miss. GL() answers a single static table that each context creation reloads. HostProgram
 * therefore needs a context whose table is already loaded.
 */
#include "HostGL.h"

namespace testhost {

std::string HostGL::Load(GlResolver resolve)
{
    std::string missing;
// Every entry is assigned even after a miss, so found entries stay usable.
#define TESTHOST_GL_LOAD(ret, name, params)                                                                  \
    name = reinterpret_cast<ret(APIENTRY*) params>(resolve("gl" #name));                                     \
    if (name == nullptr && missing.empty())                                                                  \
        missing = "gl" #name;
    TESTHOST_GL_FUNCTIONS(TESTHOST_GL_LOAD)
#undef TESTHOST_GL_LOAD
    return missing;
}

HostGL& GL()
{
    static HostGL table;
    return table;
}

GLuint HostProgram(const char* vertex, const char* fragment, std::string* error)
{
    const GLuint program = GL().CreateProgram();
    const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* const texts[] = {vertex, fragment};
    for (int i = 0; i < 2; ++i) {
        const GLuint shader = GL().CreateShader(types[i]);
        GL().ShaderSource(shader, 1, &texts[i], nullptr);
        GL().CompileShader(shader);
        GL().AttachShader(program, shader);
        // An attached shader is only flagged for deletion; it lives on with the program.
        GL().DeleteShader(shader);
    }
    GL().LinkProgram(program);
    GLint linked = GL_FALSE;
    GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
    // The compile status is never read; a failed compile shows up as a failed link.
    if (linked != GL_TRUE) {
        char log[512] = {};
        GL().GetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = log[0] != '\0' ? log : "the program did not link";
    }
    return program;
}

} // namespace testhost
