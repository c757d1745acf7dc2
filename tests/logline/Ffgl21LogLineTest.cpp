// The 2.1 build's log lines, seen from outside the library: a driver that
// refuses the build's shaders makes CreateGLInstance fail, and what the
// driver said comes out on standard output as lines.
//
// The refusal is real: the test's environment (set by CTest) gives Mesa a
// 4.1 core context whose GLSL stops at 3.30, so the "#version 410 core"
// vertex stage does not compile. This runs only in that environment, never
// in the ordinary deliverable runs. On Windows the runner also checks the
// debugger output channel: the failure text, then "\n" as a string of its own.
#include "LibraryHost.h"
#include "ShaderTexts.h"
#include "StdoutCapture.h"

#include <string>

namespace {

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the host's own driver compiles `text` as a vertex stage.
bool Compiles(const char* text)
{
    const GLuint shader = testhost::GL().CreateShader(GL_VERTEX_SHADER);
    testhost::GL().ShaderSource(shader, 1, &text, nullptr);
    testhost::GL().CompileShader(shader);
    GLint compiled = GL_FALSE;
    testhost::GL().GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    testhost::GL().DeleteShader(shader);
    return compiled == GL_TRUE;
}

TEST(Ffgl21LogLine, ARefusedVertexStageFailsTheInstanceAndIsLoggedLineByLine)
{
    std::string error;
    const auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_TRUE(context) << error;
    const auto* glsl = reinterpret_cast<const char*>(testhost::GL().GetString(GL_SHADING_LANGUAGE_VERSION));
    ASSERT_NE(glsl, nullptr);
    ASSERT_FALSE(Compiles(shadertext::kVertex21))
        << "GLSL " << glsl
        << ": this case needs a driver that refuses the 2.1 vertex text, \"#version 410 core\" (Mesa: "
           "MESA_GL_VERSION_OVERRIDE=4.1 MESA_GLSL_VERSION_OVERRIDE=330)";

    libhost::Library library;
    ASSERT_TRUE(library.Load(&error)) << error;
    const hostrec::ViewportRecord viewport{0, 0, 16, 16};
    testhost::StdoutCapture capture;
    ASSERT_TRUE(capture.Active()) << "standard output cannot be captured";
    hostrec::Word answer = 0;
    EXPECT_EQ(library.CreateInstance(viewport, &answer), nullptr) << "CreateGLInstance";
    const std::string output = capture.Text();
    EXPECT_EQ(answer, hostrec::kFailure) << "CreateGLInstance";

    // The driver's log as one line, then the failure as one line; the
    // fragment stage and the link never ran.
    const std::string logStart = "Vertex shader log: ";
    const std::string failure = "Vertex shader compilation FAILED\n";
    EXPECT_TRUE(StartsWith(output, logStart)) << "standard output:\n" << output;
    EXPECT_TRUE(EndsWith(output, "\n" + failure)) << "standard output:\n" << output;
    EXPECT_GT(output.size(), logStart.size() + 1 + failure.size()) << "the driver's log is missing:\n"
                                                                   << output;
    EXPECT_EQ(output.find("Fragment"), std::string::npos) << output;
    EXPECT_EQ(output.find("Program link"), std::string::npos) << output;

    EXPECT_TRUE(library.Close()) << "DestroyPrototype";
}

} // namespace
