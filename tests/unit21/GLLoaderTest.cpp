// The one-time GL load refuses a context that lacks any entry point the
// build calls, so that the build never calls through a null pointer.
#include "FakeGLTest.h"

namespace {

// Every GL entry point that the 2.1 build calls, as a driver names them.
const char* const kEntryPoints[] = {
    "glActiveTexture",
    "glAttachShader",
    "glBindBuffer",
    "glBindTexture",
    "glBindVertexArray",
    "glBufferData",
    "glCompileShader",
    "glCreateProgram",
    "glCreateShader",
    "glDeleteBuffers",
    "glDeleteProgram",
    "glDeleteShader",
    "glDeleteVertexArrays",
    "glDrawArrays",
    "glEnableVertexAttribArray",
    "glGenBuffers",
    "glGenVertexArrays",
    "glGetProgramInfoLog",
    "glGetProgramiv",
    "glGetShaderInfoLog",
    "glGetShaderiv",
    "glGetUniformLocation",
    "glLinkProgram",
    "glShaderSource",
    "glTexParameteri",
    "glTransformFeedbackVaryings",
    "glUniform1f",
    "glUniform1i",
    "glUniform2f",
    "glUniform3f",
    "glUniform4f",
    "glUseProgram",
    "glVertexAttribPointer",
};
static_assert(sizeof kEntryPoints / sizeof kEntryPoints[0] == 33, "the build calls 33 entry points");

using GLLoader = FakeGLTest;

TEST_F(GLLoader, ADriverMissingAnyEntryPointTheBuildCallsFailsTheLoad)
{
    for (const char* missing : kEntryPoints) {
        testhost::fakegl::Settings settings;
        settings.refused = missing;
        testhost::fakegl::Reset(settings);
        EXPECT_EQ(LoadGLFunctions(), 0) << "loaded without " << missing;
    }
    testhost::fakegl::Reset();
    EXPECT_NE(LoadGLFunctions(), 0) << "the whole driver loads again";
}

} // namespace
