// One GLSL program with one vertex and one fragment shader, compiled and
// linked from two texts. Driver logs and failures go to standard output.
// Every call needs the host's GL context current and the entry points bound
// (gl16::BindEntryPoints).
#pragma once

#include <cstdint>

class FFGLShader
{
public:
    FFGLShader() = default;
    // GL objects outlive the wrapper unless Release (or the owner) deletes them.
    virtual ~FFGLShader() = default;

    // Compiles the fragment text, then the vertex text, attaches the stages
    // that compiled and links. Answers 1 when the link succeeded, else 0 (or
    // the link status). An empty or null text leaves its stage out.
    std::uint32_t CompileAndLink(const char* vertexText, const char* fragmentText);
    // CompileAndLink with the effect's two texts.
    std::uint32_t CompileEffectSources();
    std::uint32_t Activate();   // 0 and no GL call while there is no program
    std::uint32_t Deactivate(); // program 0 current
    void CreateObjects();
    // Deletes the fragment shader, the vertex shader and the program, each
    // only when it exists, and forgets their names.
    void Release();

    std::uint32_t programId = 0;
    std::uint32_t vertexShader = 0;
    std::uint32_t fragmentShader = 0;
    std::int32_t linkStatus = 0;
};
