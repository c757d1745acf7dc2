// The GLSL program wrapper in a real compatibility context, and its calls
// as a driver sees them.
#include "FFGLShader.h"
#include "GLEntryPoints.h"
#include "QvorKnobscatter.h"

#include "FakeGL16.h"
#include "GlContext.h"
#include "HostGL.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a fresh compatibility-profile context and entry points bound through the
// platform's own lookup, so every shader call here reaches the real driver.
class ShaderInContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filled only when Create fails, and then printed with the failed assertion.
        std::string error;
        context = testhost::GlContext::Create(testhost::Profile::Compatibility, &error);
        ASSERT_TRUE(context) << error;
        gl16::SetGLLookup(nullptr); // the platform's lookup, in this context
        // Binding follows the lookup reset, so entry points installed by a fake lookup in an
        // earlier test are replaced by the real ones.
        ASSERT_TRUE(gl16::BindEntryPoints());
    }
    void TearDown() override
    {
        // TearDown runs even after a failed SetUp assertion; Release is skipped then because there
        // is no context for its GL calls.
        if (context)
            shader.Release();
    }

    // Asks the real driver which shaders the program holds, up to four names; count comes back as
    // the number written, so a program with nothing attached gives an empty vector.
    std::vector<GLuint> Attached()
    {
        GLuint names[4] = {};
        GLsizei count = 0;
        testhost::GL().GetAttachedShaders(shader.programId, 4, &count, names);
        return std::vector<GLuint>(names, names + count);
    }

    std::unique_ptr<testhost::GlContext> context;
    FFGLShader shader;
};

// Minimal legacy GLSL: gl_Vertex and gl_FragColor are built-ins in a compatibility context, so
// these two texts compile and link there.
constexpr const char* kVertex = "void main() { gl_Position = gl_Vertex; }";
constexpr const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }";

// The shader's own effect texts: success is answer 1, link status 1, no FAILED line and both
// stages attached.
TEST_F(ShaderInContext, EffectTextsCompileAndLink)
{
    testhost::StdoutCapture capture;
    EXPECT_EQ(shader.CompileEffectSources(), 1u);
    const std::string output = capture.Text();
    EXPECT_EQ(shader.linkStatus, 1);
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    EXPECT_EQ(Attached().size(), 2u);
}

// An empty fragment text skips that stage: it prints nothing about it, and the program links with
// the vertex shader alone.
TEST_F(ShaderInContext, EmptyFragmentTextLinksTheVertexStageAlone)
{
    testhost::StdoutCapture capture;
    EXPECT_EQ(shader.CompileAndLink(kVertex, ""), 1u);
    const std::string output = capture.Text();
    EXPECT_EQ(output.find("Fragment"), std::string::npos) << output;
    EXPECT_NE(shader.fragmentShader, 0u); // made, but neither compiled nor attached
    EXPECT_EQ(Attached(), std::vector<GLuint>{shader.vertexShader});
}

// An empty vertex text and a null fragment text answer 0 and print nothing, yet the program and
// both shader names already exist.
TEST_F(ShaderInContext, BothTextsEmptyMakeTheObjectsAndNothingElse)
{
    testhost::StdoutCapture capture;
    EXPECT_EQ(shader.CompileAndLink("", nullptr), 0u);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_TRUE(testhost::GL().IsProgram(shader.programId));
    EXPECT_TRUE(testhost::GL().IsShader(shader.vertexShader));
    EXPECT_TRUE(testhost::GL().IsShader(shader.fragmentShader));
    GLint linked = -1;
    testhost::GL().GetProgramiv(shader.programId, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, 0); // never linked
}

// The fragment stage is built first, so its log opens the output; the build still answers 1
// because the vertex stage links on its own.
TEST_F(ShaderInContext, FragmentSyntaxErrorIsReportedBeforeTheVertexStage)
{
    testhost::StdoutCapture capture;
    EXPECT_EQ(shader.CompileAndLink(kVertex, "void main() { gl_FragColor = ; }"), 1u);
    const std::string output = capture.Text();
    const std::string failed = "Fragment shader compilation FAILED\n";
    // rfind from position 0 can only match at the start, so this checks that the output begins
    // with the fragment log prefix.
    ASSERT_EQ(output.rfind("Fragment shader log: ", 0), 0u) << output;
    const auto failedAt = output.find(failed);
    ASSERT_NE(failedAt, std::string::npos) << output;
    const auto vertexAt = output.find("Vertex");
    // npos here means the vertex stage printed nothing at all.
    EXPECT_TRUE(vertexAt == std::string::npos || vertexAt > failedAt) << output;
    // The failed stage stays alive for Release; the vertex stage links alone.
    EXPECT_TRUE(testhost::GL().IsShader(shader.fragmentShader));
    EXPECT_EQ(Attached(), std::vector<GLuint>{shader.vertexShader});
}

TEST_F(ShaderInContext, FailedLinkWritesItsLogBeforeTheFailureLine)
{
    testhost::StdoutCapture capture;
    // Both stages compile; the vertex stage has no main, which only the link sees.
    EXPECT_EQ(shader.CompileAndLink("void helper() { gl_Position = gl_Vertex; }", kFragment), 0u);
    const std::string output = capture.Text();
    EXPECT_EQ(shader.linkStatus, 0);
    const auto logAt = output.find("Program link log: ");
    const auto failedAt = output.find("Program link FAILED\n");
    ASSERT_NE(logAt, std::string::npos) << output;
    ASSERT_NE(failedAt, std::string::npos) << output;
    EXPECT_LT(logAt, failedAt) << output;
    // 20 is the length of "Program link FAILED\n" (19 characters plus the newline), so the
    // output's last 20 characters must be exactly the failure line.
    EXPECT_EQ(output.substr(output.size() - 20), "Program link FAILED\n") << output;
    EXPECT_EQ(output.find("compilation FAILED"), std::string::npos) << output;
}

TEST_F(ShaderInContext, SecondCompileReusesTheObjects)
{
    ASSERT_EQ(shader.CompileAndLink(kVertex, kFragment), 1u);
    // The copy keeps the names from the first build for comparison after the second.
    const FFGLShader before = shader;
    EXPECT_EQ(shader.CompileAndLink(kVertex, kFragment), 1u);
    EXPECT_EQ(shader.programId, before.programId);
    EXPECT_EQ(shader.vertexShader, before.vertexShader);
    EXPECT_EQ(shader.fragmentShader, before.fragmentShader);
}

TEST_F(ShaderInContext, ReleaseDeletesEveryObjectAndForgetsTheNames)
{
    ASSERT_EQ(shader.CompileAndLink(kVertex, kFragment), 1u);
    // The copy keeps the old names, which the real driver is then asked about.
    const FFGLShader before = shader;
    shader.Release();
    EXPECT_EQ(shader.programId, 0u);
    EXPECT_EQ(shader.vertexShader, 0u);
    EXPECT_EQ(shader.fragmentShader, 0u);
    EXPECT_FALSE(testhost::GL().IsProgram(before.programId));
    EXPECT_FALSE(testhost::GL().IsShader(before.vertexShader));
    EXPECT_FALSE(testhost::GL().IsShader(before.fragmentShader));
}

// The fake driver over the real one: a status query that it fails answers 0
// to the build while the real driver compiled and linked; every other call
// is the real driver's.
TEST_F(ShaderInContext, FaultedStatusOverTheRealDriverFailsOnlyWhatItFaults)
{
    // compileFails and linkFails choose which status query the fake answers 0; answer is the
    // expected build result, failureLine the line that must be printed (null means no FAILED at
    // all), attached the expected number of attached shaders.
    const struct
    {
        const char* what;
        bool compileFails, linkFails;
        std::uint32_t answer;
        const char* failureLine;
        std::size_t attached;
    } cases[] = {
        {"compile status", true, false, 0u, "Fragment shader compilation FAILED\n", 0u},
        {"link status", false, true, 0u, "Program link FAILED\n", 2u},
        {"no fault", false, false, 1u, nullptr, 2u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakegl::Settings settings;
        // The fake resolves everything it does not fault through the real context, so those calls
        // still reach the driver.
        settings.base = &testhost::GlContext::Resolve;
        settings.compileFails = c.compileFails;
        settings.linkFails = c.linkFails;
        InstallFakeGL(settings);
        // Each round reinstalls the fake with new settings, so the entry points must be bound
        // again.
        ASSERT_TRUE(gl16::BindEntryPoints());
        testhost::StdoutCapture capture;
        EXPECT_EQ(shader.CompileAndLink(kVertex, kFragment), c.answer);
        const std::string output = capture.Text();
        if (c.failureLine != nullptr)
            EXPECT_NE(output.find(c.failureLine), std::string::npos) << output;
        else
            EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
        // A faulted compile status leaves nothing attached; a faulted link status still leaves
        // both stages attached.
        EXPECT_EQ(Attached().size(), c.attached);

        // The real driver's own answers.
        GLint compiled = 0, linked = 0;
        testhost::GL().GetShaderiv(shader.fragmentShader, GL_COMPILE_STATUS, &compiled);
        testhost::GL().GetProgramiv(shader.programId, GL_LINK_STATUS, &linked);
        EXPECT_EQ(compiled, GL_TRUE);
        // The real link status is true exactly in the rounds where stages were attached, whatever
        // the fake told the build.
        EXPECT_EQ(linked, c.attached > 0 ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(fakegl::LookupCount(), 15u) << "each entry point looked up once";
        const auto names = fakegl::Names();
        ASSERT_FALSE(names.empty()) << "the faulted entry points are the fake's";
        EXPECT_EQ(names.front(), "glCreateProgram");
        // Released inside the loop so each round starts from fresh names.
        shader.Release();
    }
}

// The calls as a driver sees them, on the fake driver.
class ShaderCalls : public ::testing::Test
{
protected:
    // No context: the fake answers with fixed names, and the tests compare only the calls it
    // records.
    void SetUp() override
    {
        InstallFakeGL();
        ASSERT_TRUE(gl16::BindEntryPoints());
    }
    FFGLShader shader;
};

// On a fresh shader every name is zero, so neither Release nor Activate reaches GL, and Activate
// answers 0.
TEST_F(ShaderCalls, ReleaseAndActivateWithoutNamesMakeNoCall)
{
    shader.Release();
    EXPECT_EQ(shader.Activate(), 0u);
    EXPECT_EQ(fakegl::CallCount(), 0u) << ::testing::PrintToString(fakegl::Names());
}

TEST_F(ShaderCalls, ReleaseDeletesFragmentThenVertexThenProgram)
{
    // ClearLog drops the creation calls, so only Release's calls are compared.
    shader.CreateObjects();
    fakegl::ClearLog();
    shader.Release();
    const std::vector<std::string> expected = {"glDeleteShader", "glDeleteShader", "glDeleteProgram"};
    ASSERT_EQ(fakegl::Names(), expected);
    EXPECT_EQ(fakegl::CallAt(0).args[0], 3.0); // the fragment shader's name
    EXPECT_EQ(fakegl::CallAt(1).args[0], 2.0); // the vertex shader's
    EXPECT_EQ(fakegl::CallAt(2).args[0], 1.0); // the program's
    fakegl::ClearLog();
    // The second Release finds every name zeroed and makes no call.
    shader.Release();
    EXPECT_EQ(fakegl::CallCount(), 0u);
}

TEST_F(ShaderCalls, CompilesTheFragmentStageFirst)
{
    EXPECT_EQ(shader.CompileAndLink(kVertex, kFragment), 1u);
    const std::vector<std::string> expected = {
        "glCreateProgram", "glCreateShader",  "glCreateShader", "glShaderSource",
        "glCompileShader", "glGetShaderiv",   "glGetShaderiv",  "glAttachShader",
        "glShaderSource",  "glCompileShader", "glGetShaderiv",  "glGetShaderiv",
        "glAttachShader",  "glLinkProgram",   "glGetProgramiv", "glGetProgramiv"};
    ASSERT_EQ(fakegl::Names(), expected);
    // CallAt(3) is the first glShaderSource and CallAt(8) the second, so fragment (3) is given its
    // text before vertex (2).
    EXPECT_EQ(fakegl::CallAt(3).args[0], 3.0); // the fragment shader gets its text first
    EXPECT_EQ(fakegl::CallAt(8).args[0], 2.0);
}

TEST_F(ShaderCalls, ActivateAndDeactivate)
{
    shader.CreateObjects();
    fakegl::ClearLog();
    EXPECT_EQ(shader.Activate(), 1u);
    EXPECT_EQ(shader.Deactivate(), 1u);
    ASSERT_EQ(fakegl::CallCount(), 2u);
    // Activate passes the program name 1; Deactivate passes 0.
    EXPECT_EQ(fakegl::CallAt(0).args[0], 1.0);
    EXPECT_EQ(fakegl::CallAt(1).args[0], 0.0);
}

} // namespace
