// GlslProgram and the log path, in a real core 4.1 context.
#include "GlslProgram.h"
#include "GLTestSupport.h"
#include "HostGL.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gltest::GetInteger;
using gltest::GLCallRecorder;
using gltest::OutputCapture;
using testhost::GL;

// A vertex stage that passes location 0 straight through to gl_Position.
const std::string kVertex = "#version 410 core\n"
                            "layout(location = 0) in vec4 vPosition;\n"
                            "void main() { gl_Position = vPosition; }\n";

// A geometry stage that emits each input triangle unchanged, so that a three-stage program links
// and draws like a two-stage one.
const std::string kGeometry =
    "#version 410 core\n"
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices = 3) out;\n"
    "void main() {\n"
    "    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }\n"
    "    EndPrimitive();\n"
    "}\n";

// Every uniform kind that the setters write, all active.
const std::string kFragment = "#version 410 core\n"
                              "uniform int count;\n"
                              "uniform float level;\n"
                              "uniform vec2 offset;\n"
                              "uniform vec3 tint;\n"
                              "uniform vec4 colour;\n"
                              "uniform sampler2D image;\n"
                              "out vec4 result;\n"
                              "void main() {\n"
                              "    result = colour + vec4(tint, level) + vec4(offset, float(count), 0.0)\n"
                              "           + texture(image, offset);\n"
                              "}\n";

// This text does not compile as any stage, because it assigns to an undeclared name, so the driver
// always has an error log to report.
const std::string kBroken = "#version 410 core\nvoid main() { undeclared = 1.0; }\n";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Each debugger line is also expected on standard output with a newline: {"a", "b"} becomes
// "a\nb\n".
std::string AsStandardOutput(const std::vector<std::string>& lines)
{
    std::string output;
    for (const std::string& line : lines)
        output += line + "\n";
    return output;
}

// The shader names handed to glCompileShader, in order.
std::vector<GLuint> CompiledShaders(const GLCallRecorder& recorder)
{
    // The first integer of glCompileShader is the shader name.
    std::vector<GLuint> shaders;
    for (const gltest::GLCall& call : recorder.CallsNamed("glCompileShader"))
        shaders.push_back(static_cast<GLuint>(call.ints.at(0)));
    return shaders;
}

// The integers of all the calls are joined in order, so three glCreateShader calls give their
// three stage enums.
std::vector<std::int64_t> IntsOf(const std::vector<gltest::GLCall>& calls)
{
    std::vector<std::int64_t> ints;
    for (const gltest::GLCall& call : calls)
        ints.insert(ints.end(), call.ints.begin(), call.ints.end());
    return ints;
}

// All four names are zero both after a failure and after Release.
void ExpectEmpty(const GlslProgram& program)
{
    EXPECT_EQ(program.vertexShader, 0u);
    EXPECT_EQ(program.geometryShader, 0u);
    EXPECT_EQ(program.fragmentShader, 0u);
    EXPECT_EQ(program.programId, 0u);
}

// The query goes through the host's own table, so it never appears in a recording.
GLint LinkStatus(GLuint program)
{
    GLint status = 0;
    GL().GetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

GLint AttachedShaderCount(GLuint program)
{
    GLint count = 0;
    GL().GetProgramiv(program, GL_ATTACHED_SHADERS, &count);
    return count;
}

class GlslProgramTest : public gltest::GLTest
{
};

// Vertex text is always required. Fragment text is required here because no feedback varyings are
// set, which is the one case where it may be empty. Geometry text may be empty in any case.
GL_CALLS_TEST_F(GlslProgramTest, MissingRequiredTextAnswersFalseWithoutGLCallOrOutput)
{
    struct Case
    {
        const char* what;
        std::string vertex, geometry, fragment;
    };
    const Case cases[] = {
        {"empty vertex text", "", "", kFragment},
        {"empty vertex text with geometry", "", kGeometry, kFragment},
        {"empty fragment text", kVertex, "", ""},
        {"empty fragment text with geometry", kVertex, kGeometry, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program, capture and recorder for each case keep one case's calls and output out
        // of the next.
        GlslProgram program;
        OutputCapture capture;
        GLCallRecorder recorder;
        EXPECT_FALSE(program.CompileAndLink(c.vertex, c.geometry, c.fragment));
        EXPECT_EQ(recorder.Names(), std::vector<std::string>{});
        EXPECT_EQ(capture.StandardOutput(), "");
        EXPECT_EQ(capture.DebugWrites(), std::vector<std::string>{});
        ExpectEmpty(program);
    }
}

TEST_F(GlslProgramTest, LinksVertexAndFragmentWithoutGeometry)
{
    GlslProgram program;
    OutputCapture capture;
    ASSERT_TRUE(program.CompileAndLink(kVertex, "", kFragment));
    // The check relies on the driver giving no log for these two valid shaders, since only a
    // non-empty log is written.
    EXPECT_EQ(capture.StandardOutput(), "") << "the driver reported no log, so nothing is written";
    EXPECT_NE(program.vertexShader, 0u);
    EXPECT_NE(program.fragmentShader, 0u);
    EXPECT_EQ(program.geometryShader, 0u);
    ASSERT_NE(program.programId, 0u);
    EXPECT_EQ(LinkStatus(program.programId), GL_TRUE);
    // Two shaders are attached, because an empty geometry text creates no geometry shader.
    EXPECT_EQ(AttachedShaderCount(program.programId), 2);
    program.Release();
}

GL_CALLS_TEST_F(GlslProgramTest, CompilesStagesInVertexGeometryFragmentOrder)
{
    GlslProgram program;
    GLCallRecorder recorder;
    ASSERT_TRUE(program.CompileAndLink(kVertex, kGeometry, kFragment));
    EXPECT_EQ(IntsOf(recorder.CallsNamed("glCreateShader")),
              (std::vector<std::int64_t>{GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER}));
    // The stored names match the compile order, so each stage's name is held in its own field.
    EXPECT_EQ(CompiledShaders(recorder),
              (std::vector<GLuint>{program.vertexShader, program.geometryShader, program.fragmentShader}));
    EXPECT_EQ(AttachedShaderCount(program.programId), 3);
    EXPECT_EQ(LinkStatus(program.programId), GL_TRUE);
    program.Release();
}

// A stage that does not compile: its driver log, then the failure line, each
// to both channels; no later stage is compiled and every shader made so far
// is deleted again.
GL_CALLS_TEST_F(GlslProgramTest, CompileFailureLogsAndDeletesEverything)
{
    struct Case
    {
        const char* stage;
        std::string vertex, geometry, fragment;
        std::size_t shadersCompiled;
    };
    // The compiled counts follow from stopping at the first failure: a broken vertex stage gives
    // 1; a broken geometry stage after the vertex stage gives 2; a broken fragment stage with no
    // geometry stage gives vertex and fragment, also 2.
    const Case cases[] = {
        {"Vertex", kBroken, kGeometry, kFragment, 1},
        {"Geometry", kVertex, kBroken, kFragment, 2},
        {"Fragment", kVertex, "", kBroken, 2},
    };
    // One case at a time, so that a failed assertion ends only its own case.
    const auto check = [&](const Case& c) {
        GlslProgram program;
        OutputCapture capture;
        GLCallRecorder recorder;
        EXPECT_FALSE(program.CompileAndLink(c.vertex, c.geometry, c.fragment));

        const std::vector<std::string> lines = capture.DebugLines();
        // Two lines are expected: the driver log first, then the failure line. On any other count
        // the whole standard output is shown.
        ASSERT_EQ(lines.size(), 2u) << capture.StandardOutput();
        const std::string logPrefix = std::string(c.stage) + " shader log: ";
        EXPECT_TRUE(StartsWith(lines[0], logPrefix)) << lines[0];
        EXPECT_GT(lines[0].size(), logPrefix.size()) << "the driver's log is missing";
        EXPECT_EQ(lines[1], std::string(c.stage) + " shader compilation FAILED");
        EXPECT_EQ(capture.StandardOutput(), AsStandardOutput(lines));

        ExpectEmpty(program);
        const std::vector<GLuint> compiled = CompiledShaders(recorder);
        EXPECT_EQ(compiled.size(), c.shadersCompiled);
        // No program object is created once a stage has failed.
        EXPECT_EQ(recorder.CallsNamed("glCreateProgram").size(), 0u);
        // IsShader goes through the host table; a deleted name answers GL_FALSE.
        for (GLuint shader : compiled)
            EXPECT_EQ(GL().IsShader(shader), GL_FALSE) << "shader " << shader << " was left alive";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        check(c);
    }
}

TEST_F(GlslProgramTest, CompilerWarningIsLoggedWithoutFailureLine)
{
    // Requesting an unknown extension with "warn" makes the compiler log a warning but still
    // succeed.
    const std::string warningVertex = "#version 410 core\n"
                                      "#extension GL_QVOR_not_an_extension : warn\n"
                                      "layout(location = 0) in vec4 vPosition;\n"
                                      "void main() { gl_Position = vPosition; }\n";
    GlslProgram program;
    OutputCapture capture;
    EXPECT_TRUE(program.CompileAndLink(warningVertex, "", kFragment));
    const std::vector<std::string> lines = capture.DebugLines();
    // One line only: a compiler warning produces the log but never the failure line.
    ASSERT_EQ(lines.size(), 1u) << capture.StandardOutput();
    EXPECT_TRUE(StartsWith(lines[0], "Vertex shader log: ")) << lines[0];
    EXPECT_NE(lines[0].find("GL_QVOR_not_an_extension"), std::string::npos) << lines[0];
    // A driver log that ends in a newline is followed by an empty line.
    EXPECT_EQ(capture.StandardOutput(), AsStandardOutput(lines));
    program.Release();
}

GL_CALLS_TEST_F(GlslProgramTest, LinkFailureLogsAndDeletesEverythingInReleaseOrder)
{
    // Each stage compiles on its own, but the vec3 output and the vec4 input named shade do not
    // match, so only the link fails.
    const std::string vertex = "#version 410 core\n"
                               "layout(location = 0) in vec4 vPosition;\n"
                               "out vec3 shade;\n"
                               "void main() { gl_Position = vPosition; shade = vPosition.xyz; }\n";
    const std::string fragment = "#version 410 core\n"
                                 "in vec4 shade;\n"
                                 "out vec4 result;\n"
                                 "void main() { result = shade; }\n";
    GlslProgram program;
    OutputCapture capture;
    GLCallRecorder recorder;
    EXPECT_FALSE(program.CompileAndLink(vertex, "", fragment));

    const std::vector<std::string> lines = capture.DebugLines();
    ASSERT_EQ(lines.size(), 2u) << capture.StandardOutput();
    EXPECT_TRUE(StartsWith(lines[0], "Program link log: ")) << lines[0];
    EXPECT_EQ(lines[1], "Program link FAILED");
    EXPECT_EQ(capture.StandardOutput(), AsStandardOutput(lines));

    ExpectEmpty(program);
    const std::vector<GLuint> shaders = CompiledShaders(recorder);
    const std::vector<gltest::GLCall> links = recorder.CallsNamed("glLinkProgram");
    ASSERT_EQ(shaders.size(), 2u);
    ASSERT_EQ(links.size(), 1u);
    // The program's name is read from the glLinkProgram call, because programId is zero after the
    // failure.
    const auto linked = static_cast<GLuint>(links[0].ints.at(0));
    const std::vector<std::string> names = recorder.Names();
    ASSERT_GE(names.size(), 3u);
    // The cleanup happens last: two shader deletions, then the program.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"glDeleteShader", "glDeleteShader", "glDeleteProgram"}));
    EXPECT_EQ(IntsOf(recorder.CallsNamed("glDeleteShader")),
              (std::vector<std::int64_t>{shaders[0], shaders[1]}));
    EXPECT_EQ(IntsOf(recorder.CallsNamed("glDeleteProgram")), std::vector<std::int64_t>{linked});
    EXPECT_EQ(GL().IsProgram(linked), GL_FALSE);
}

GL_CALLS_TEST_F(GlslProgramTest, ReleaseDeletesInOrderAndASecondReleaseMakesNoGLCall)
{
    GlslProgram program;
    ASSERT_TRUE(program.CompileAndLink(kVertex, kGeometry, kFragment));
    const GLuint vertex = program.vertexShader, geometry = program.geometryShader;
    const GLuint fragment = program.fragmentShader, linked = program.programId;

    GLCallRecorder recorder;
    program.Release();
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"glDeleteShader", "glDeleteShader",
                                                          "glDeleteShader", "glDeleteProgram"}));
    // Release deletes the vertex, fragment, then geometry shader, then the program; the geometry
    // shader comes after the fragment shader even though it was compiled before it.
    EXPECT_EQ(IntsOf(recorder.Calls()), (std::vector<std::int64_t>{vertex, fragment, geometry, linked}));
    ExpectEmpty(program);
    EXPECT_EQ(GL().IsProgram(linked), GL_FALSE);
    for (GLuint shader : {vertex, geometry, fragment})
        EXPECT_EQ(GL().IsShader(shader), GL_FALSE) << "shader " << shader;

    // After the first Release every name is zero, so a second Release makes no GL call.
    recorder.Clear();
    program.Release();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{});
    ExpectEmpty(program);
}

GL_CALLS_TEST_F(GlslProgramTest, FeedbackVaryingsReachTheLinkAndAllowAnEmptyFragmentText)
{
    const std::string vertex = "#version 410 core\n"
                               "out float first;\n"
                               "out vec2 second;\n"
                               "void main() { first = 1.0; second = vec2(2.0); gl_Position = vec4(0.0); }\n";
    GlslProgram program;
    // The varyings are given in the opposite order to their declarations, so the test shows that
    // the given order is passed on.
    program.feedbackVaryings = {"second", "first"};
    GLCallRecorder recorder;
    ASSERT_TRUE(program.CompileAndLink(vertex, "", ""));
    EXPECT_EQ(program.fragmentShader, 0u);

    const std::vector<gltest::GLCall> calls = recorder.CallsNamed("glTransformFeedbackVaryings");
    ASSERT_EQ(calls.size(), 1u);
    // The integers are the program, the count 2 and the mode; the two texts come from the S code,
    // counted by that 2.
    EXPECT_EQ(calls[0].ints, (std::vector<std::int64_t>{program.programId, 2, GL_INTERLEAVED_ATTRIBS}));
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"second", "first"}));
    const std::vector<std::string> names = recorder.Names();
    const auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
    // The varyings must be set before the link, because GL applies them only when the program is
    // linked.
    EXPECT_LT(position("glTransformFeedbackVaryings"), position("glLinkProgram"));

    GLint captured = 0;
    GL().GetProgramiv(program.programId, GL_TRANSFORM_FEEDBACK_VARYINGS, &captured);
    EXPECT_EQ(captured, 2);
    EXPECT_EQ(program.feedbackVaryings, (std::vector<std::string>{"second", "first"}));
    program.Release();
}

// With no context current, GL creates nothing and answers no query: the
// stage counts as not compiled, with no driver log before its failure line.
TEST_F(GlslProgramTest, ShaderThatGLCannotCreateCountsAsNotCompiled)
{
    GlslProgram program;
    OutputCapture capture;
    context->ReleaseCurrent();
    const bool linked = program.CompileAndLink(kVertex, "", kFragment);
    // The context is made current again before any assertion, so that TearDown and the checks
    // below have a context.
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_FALSE(linked);
    // With no context there is no driver log, so only the failure line is written.
    EXPECT_EQ(capture.DebugLines(), std::vector<std::string>{"Vertex shader compilation FAILED"});
    EXPECT_EQ(capture.StandardOutput(), "Vertex shader compilation FAILED\n");
    ExpectEmpty(program);
}

GL_CALLS_TEST_F(GlslProgramTest, BindTextureSamplerLeavesTheUnitActiveWithTheTextureBound)
{
    GlslProgram program;
    ASSERT_TRUE(program.CompileAndLink(kVertex, "", kFragment));
    testhost::PatternTexture texture(4, 2, 7);
    // The texture exactly fills its 4x2 allocation, so the sampler's texture coordinates need no
    // scaling.
    const TextureInfo info{4, 2, 4, 2, texture.name};
    program.Activate();
    GLCallRecorder recorder;
    program.BindTextureSampler("image", 2, info);

    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"glGetUniformLocation", "glUniform1i",
                                                          "glActiveTexture", "glBindTexture"}));
    // The plug-in leaves unit 2 active; it does not switch back to unit 0.
    EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 2);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.name));
    GLint sampler = -1;
    GL().GetUniformiv(program.programId, GL().GetUniformLocation(program.programId, "image"), &sampler);
    EXPECT_EQ(sampler, 2);
    GL().ActiveTexture(GL_TEXTURE0);
    // Unit 0 still has nothing bound, which shows the bind went to unit 2 alone.
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0) << "unit 0 must be left alone";
    program.Release();
}

// Reads back every uniform of kFragment: count, level, offset, tint, colour.
struct UniformValues
{
    GLint count = 0;
    GLfloat level = 0, offset[2] = {}, tint[3] = {}, colour[4] = {};

    // Every read goes through the host table, so reading values back adds nothing to a recording.
    static UniformValues Read(GLuint program)
    {
        UniformValues values;
        const auto location = [&](const char* name) { return GL().GetUniformLocation(program, name); };
        GL().GetUniformiv(program, location("count"), &values.count);
        GL().GetUniformfv(program, location("level"), &values.level);
        GL().GetUniformfv(program, location("offset"), values.offset);
        GL().GetUniformfv(program, location("tint"), values.tint);
        GL().GetUniformfv(program, location("colour"), values.colour);
        return values;
    }
    // The ten floats are flattened in a fixed order, so one comparison covers every float uniform.
    std::vector<float> Floats() const
    {
        return {level,   offset[0], offset[1], tint[0],   tint[1],
                tint[2], colour[0], colour[1], colour[2], colour[3]};
    }
};

GL_CALLS_TEST_F(GlslProgramTest, SettersWriteValuesThatReadBack)
{
    GlslProgram program;
    ASSERT_TRUE(program.CompileAndLink(kVertex, "", kFragment));
    program.Activate();
    {
        GLCallRecorder recorder;
        program.SetInt("count", -7);
        program.SetFloat("level", 0.25f);
        program.SetVec2("offset", 1.5f, -2.5f);
        // One lookup per by-name call: nothing is cached.
        std::vector<std::string> looked;
        for (const gltest::GLCall& call : recorder.CallsNamed("glGetUniformLocation"))
            looked.insert(looked.end(), call.texts.begin(), call.texts.end());
        EXPECT_EQ(looked, (std::vector<std::string>{"count", "level", "offset"}));
    }
    UniformValues values = UniformValues::Read(program.programId);
    EXPECT_EQ(values.count, -7);
    EXPECT_EQ(values.level, 0.25f);
    EXPECT_EQ(values.offset[0], 1.5f);
    EXPECT_EQ(values.offset[1], -2.5f);

    // The At setters take a location looked up once through UniformLocation, instead of a name.
    const auto at = [&](const char* name) { return program.UniformLocation(name); };
    program.SetIntAt(at("count"), 11);
    program.SetFloatAt(at("level"), -0.5f);
    program.SetVec2At(at("offset"), 3.0f, 4.0f);
    program.SetVec3At(at("tint"), 5.0f, 6.0f, 7.0f);
    program.SetVec4At(at("colour"), 8.0f, 9.0f, 10.0f, 11.0f);
    values = UniformValues::Read(program.programId);
    EXPECT_EQ(values.count, 11);
    EXPECT_EQ(values.Floats(), (std::vector<float>{-0.5f, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // A name the program lacks has location -1.
    EXPECT_EQ(at("missing"), -1);
    program.Release();
}

GL_CALLS_TEST_F(GlslProgramTest, ByNameSetterWithAMissingNameChangesNothing)
{
    GlslProgram program;
    ASSERT_TRUE(program.CompileAndLink(kVertex, "", kFragment));
    program.Activate();
    program.SetInt("count", 3);
    program.SetFloat("level", 0.5f);
    program.SetVec2("offset", 0.25f, 0.75f);
    // Known values are set first, so that a write through location -1 would show as a change.
    const UniformValues before = UniformValues::Read(program.programId);

    GLCallRecorder recorder;
    program.SetInt("missing", 99);
    program.SetFloat("missing", 99.0f);
    program.SetVec2("missing", 99.0f, 99.0f);

    const UniformValues after = UniformValues::Read(program.programId);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.Floats(), before.Floats());
    // The location -1 is passed on as it came; GL ignores the write.
    for (const char* setter : {"glUniform1i", "glUniform1f", "glUniform2f"}) {
        const std::vector<gltest::GLCall> calls = recorder.CallsNamed(setter);
        ASSERT_EQ(calls.size(), 1u) << setter;
        EXPECT_EQ(calls[0].ints.at(0), -1) << setter;
    }
    // GL ignores a uniform write to location -1 without raising an error, so none may be pending.
    EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
    program.Release();
}

TEST(LogMessage, JoinsItsPartsWithNothingBetween)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> expected;
        void (*log)();
    };
    const Case cases[] = {
        {"one part", {"Program link FAILED"}, [] { LogMessage("Program link FAILED"); }},
        {"stage name taken whole, literal and log up to their terminators",
         {"Fragment shader log: 0:1(1): error"},
         [] {
             // The array holds a terminator part-way through; the log part is read only up to it,
             // so "ignored" never appears.
             const char log[] = "0:1(1): error\0ignored";
             LogMessage(std::string_view("Fragment"), " shader log: ", log);
         }},
        {"a stage name given with its length",
         {"Geometry shader compilation FAILED"},
         [] { LogMessage(std::string_view("GeometryShader", 8), " shader compilation FAILED"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputCapture capture;
        c.log();
        EXPECT_EQ(capture.DebugLines(), c.expected);
        EXPECT_EQ(capture.StandardOutput(), AsStandardOutput(c.expected));
    }
}

TEST(LogLine, WritesTheTextThenANewlineToTheDebuggerAndOneLineToStandardOutput)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string standardOutput;
    };
    const Case cases[] = {
        {"plain text", "Vertex shader compilation FAILED", "Vertex shader compilation FAILED\n"},
        {"a log ending in its own newline is followed by an empty line", "Program link log: warning\n",
         "Program link log: warning\n\n"},
        {"empty text", "", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutputCapture capture;
        LogLine(c.text);
        // Every LogLine call makes exactly two debugger writes, the text and then "\n", even when
        // the text is empty.
        EXPECT_EQ(capture.DebugWrites(), (std::vector<std::string>{c.text, "\n"}));
        EXPECT_EQ(capture.StandardOutput(), c.standardOutput);
    }
}

} // namespace
