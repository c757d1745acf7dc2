// The snippet table: its shape, and each text compiled and evaluated by a real
// GL 4.1 core driver after the fragment header that precedes every snippet.
#include "ShaderSnippets.h"

#include "GlContext.h"
#include "HostGL.h"
#include "HostRecords.h"
#include "Pixels.h"
#include "ShaderTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A minimal main for tests that only need the snippets to compile.
const char kTrivialMain[] = "void main()\n{\n    fragColor = vec4( 0.0 );\n}\n";

// A full-screen triangle without vertex data.
const char kVertexSource[] =
    "#version 410 core\nvoid main()\n{\n    vec2 p = vec2( float( ( gl_VertexID & 1 ) * 4 - "
    "1 ), float( ( gl_VertexID >> 1 ) * 4 - 1 ) );\n    gl_Position = vec4( p, 0.0, 1.0 "
    ");\n}\n";

// Labels the snippet in SCOPED_TRACE output. The trailing return covers values outside the three
// named ids.
const char* Name(SnippetId id)
{
    switch (id) {
    case SnippetId::Random:
        return "Random";
    case SnippetId::Map:
        return "Map";
    case SnippetId::Noise:
        return "Noise";
    }
    return "unknown";
}

// An expression that calls every function of the snippet.
const char* Use(SnippetId id)
{
    // Answers nullptr for any id not listed here; the compile test uses that to detect table
    // entries it does not know.
    switch (id) {
    case SnippetId::Random:
        return "random() + random( uvec2( 3U, 5U ) ) + random3( uvec3( 1U, 2U, 3U ) ).x";
    case SnippetId::Map:
        return "map( 0.5, 0.0, 1.0 ) + map( vec2( 0.5 ), vec2( 0.0 ), vec2( 1.0 ) ).x"
               " + map( 0.5, 0.0, 1.0, 2.0, 3.0 ) + map( vec2( 0.5 ), vec2( 0.0 ), vec2( 1.0 ), vec2( 2.0 ), "
               "vec2( 3.0 ) ).y";
    case SnippetId::Noise:
        return "simplex3d( vec3( 0.5 ) ) + fractal_noise( vec3( 0.25 ), vec4( 0.5 ) ) + random3( vec3( 1.0 ) "
               ").x";
    }
    return nullptr;
}

// Answers an empty text for an id missing from the table, so the compile that follows fails on the
// undefined functions.
std::string Snippet(SnippetId id)
{
    const auto found = gShaderSnippets.find(id);
    return found == gShaderSnippets.end() ? std::string() : found->second;
}

// A compiled shader object; answers the driver's log when compilation fails.
struct Shader
{
    // Stays 0 until Compile runs; GL ignores DeleteShader(0), so destroying an unused Shader does
    // nothing.
    GLuint name = 0;
    ~Shader() { testhost::GL().DeleteShader(name); }

    std::string Compile(GLenum stage, const std::string& source)
    {
        testhost::HostGL& gl = testhost::GL();
        name = gl.CreateShader(stage);
        const GLchar* text = source.c_str();
        gl.ShaderSource(name, 1, &text, nullptr);
        gl.CompileShader(name);
        GLint status = GL_FALSE;
        gl.GetShaderiv(name, GL_COMPILE_STATUS, &status);
        if (status == GL_TRUE)
            return {};
        GLint length = 0;
        gl.GetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
        // At least one byte is allocated so that &log[0] is valid even when the driver reports no
        // log. c_str() below then trims at the first NUL.
        std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        gl.GetShaderInfoLog(name, length, nullptr, &log[0]);
        return "compilation failed:\n" + std::string(log.c_str()) + "\nsource:\n" + source;
    }
};

// Links the full-screen vertex stage with a fragment source.
struct Program
{
    GLuint name = 0;
    Shader vertex, fragment;
    ~Program() { testhost::GL().DeleteProgram(name); }

    // The vertex stage is compiled first; the fragment source is compiled only if that succeeds,
    // so a single failure text is returned.
    std::string Build(const std::string& fragmentSource)
    {
        testhost::HostGL& gl = testhost::GL();
        std::string failure = vertex.Compile(GL_VERTEX_SHADER, kVertexSource);
        if (failure.empty())
            failure = fragment.Compile(GL_FRAGMENT_SHADER, fragmentSource);
        if (!failure.empty())
            return failure;
        name = gl.CreateProgram();
        gl.AttachShader(name, vertex.name);
        gl.AttachShader(name, fragment.name);
        gl.LinkProgram(name);
        GLint status = GL_FALSE;
        gl.GetProgramiv(name, GL_LINK_STATUS, &status);
        if (status == GL_TRUE)
            return {};
        // A fixed 1024-byte buffer, so a longer link log is cut short.
        std::string log(1024, '\0');
        gl.GetProgramInfoLog(name, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
        return "link failed:\n" + std::string(log.c_str());
    }
};

class ShaderSnippetsGL : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
        // A fatal failure in SetUp skips the test body, so no test runs without a 4.1 core
        // context.
        ASSERT_TRUE(context) << "no GL 4.1 core context: " << error;
    }

    // Header, snippets and a main that writes the bits of `expression` (a
    // float that may read `pixel`, the pixel's integer position) as RGBA8, so
    // that the host reads them back unrounded. Answers one value per pixel,
    // bottom row first; `prepare` may set uniforms on the program in use.
    std::vector<std::uint32_t> RenderFloatBits(const std::string& snippets, const std::string& expression,
                                               int width, int height,
                                               const std::function<void(GLuint program)>& prepare = {})
    {
        // The float's bits are split low byte first into R, G, B, A. Each byte divided by 255 goes
        // to RGBA8 unchanged, so readback rebuilds the exact bits.
        const std::string source =
            shadertext::kFragmentHeader21 + snippets +
            "void main()\n{\n    ivec2 pixel = ivec2( gl_FragCoord.xy );\n"
            "    uint bits = floatBitsToUint( " +
            expression +
            " );\n"
            "    fragColor = vec4( uvec4( bits, bits >> 8, bits >> 16, bits >> 24 ) & 0xffU "
            ") / 255.0;\n}\n";
        Program program;
        const std::string failure = program.Build(source);
        EXPECT_TRUE(failure.empty()) << failure;
        if (!failure.empty())
            return {};
        testhost::HostGL& gl = testhost::GL();
        testhost::Framebuffer target(width, height);
        EXPECT_TRUE(target.Complete());
        target.Bind();
        // A core profile needs a vertex array bound to draw, even though the vertex stage reads no
        // attributes.
        GLuint vertexArray = 0;
        gl.GenVertexArrays(1, &vertexArray);
        gl.BindVertexArray(vertexArray);
        gl.UseProgram(program.name);
        if (prepare)
            prepare(program.name);
        // Vertex IDs 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). That one triangle covers the
        // whole [-1,1] square, so every pixel is shaded.
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<std::uint32_t> bits = target.Read();
        gl.UseProgram(0);
        gl.BindVertexArray(0);
        gl.DeleteVertexArrays(1, &vertexArray);
        // Any GL error raised while building, drawing or reading fails the test here.
        EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
        return bits;
    }

    std::unique_ptr<testhost::GlContext> context;
};

// The uint hashes, written from their definition: arithmetic modulo 2^32,
// the result scaled by 1 / 2^32 (float(0xffffffffU) rounds to 2^32).
constexpr std::uint32_t kRandomK = 1103515245u;

// Scales a uint into [0,1]: for example 2^31 gives 0.5, and 0xffffffff rounds to 2^32 and gives
// 1.0.
float UnitFloat(std::uint32_t n)
{
    return static_cast<float>(n) * (1.0f / 4294967296.0f);
}

// Multiplication on uint32 wraps modulo 2^32 just as GLSL uint does, so this matches the shader
// bit for bit.
float Random2(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t qx = kRandomK * ((x >> 1) ^ y);
    const std::uint32_t qy = kRandomK * ((y >> 1) ^ x);
    return UnitFloat(kRandomK * (qx ^ (qy >> 3)));
}

// Three mixing rounds; each component takes in the next one's bits shifted right by 8.
float Random3(std::uint32_t x, std::uint32_t y, std::uint32_t z, int component)
{
    for (int round = 0; round < 3; ++round) {
        const std::uint32_t nx = ((x >> 8) ^ y) * kRandomK;
        const std::uint32_t ny = ((y >> 8) ^ z) * kRandomK;
        const std::uint32_t nz = ((z >> 8) ^ x) * kRandomK;
        // All three new values are computed from the previous round before any is stored, so the
        // update is simultaneous.
        x = nx, y = ny, z = nz;
    }
    return UnitFloat(component == 0 ? x : component == 1 ? y : z);
}

// Row-major with y outer, bottom row first, which matches the order Read answers.
std::vector<std::uint32_t> Expected(int width, int height, const std::function<float(int x, int y)>& value)
{
    std::vector<std::uint32_t> bits;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits.push_back(hostrec::FloatBits(value(x, y)));
    return bits;
}

TEST(ShaderSnippets, EveryTextStartsAndEndsWithANewline)
{
    for (const auto& entry : gShaderSnippets) {
        SCOPED_TRACE(Name(entry.first));
        const std::string& text = entry.second;
        // At least two characters, so a lone newline cannot pass as both start and end.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.front(), '\n');
        EXPECT_EQ(text.back(), '\n');
    }
}

// Every id that the table holds is one of the three, and each of the three
// compiles after the header with only the snippets it is listed as needing,
// its functions called: a text missing from the table, a function missing
// from a text or an unlisted need fails here.
TEST_F(ShaderSnippetsGL, EachSnippetCompilesAfterTheHeaderWithOnlyWhatItNeeds)
{
    // Each id in the table must be one that Use knows.
    for (const auto& entry : gShaderSnippets)
        EXPECT_NE(Use(entry.first), nullptr) << "an unknown id " << static_cast<int>(entry.first);
    // Looping over the three ids rather than the table catches an id missing from the table,
    // because its text comes back empty and the compile fails.
    for (SnippetId id : {SnippetId::Random, SnippetId::Map, SnippetId::Noise}) {
        SCOPED_TRACE(Name(id));
        std::string needed;
        // Only the listed dependencies are prepended; an unlisted need leaves a function undefined
        // and the compile fails.
        const auto dependencies = gSnippetDependencies.find(id);
        if (dependencies != gSnippetDependencies.end()) {
            for (SnippetId dependency : dependencies->second)
                needed += Snippet(dependency);
        }
        Shader shader;
        const std::string failure = shader.Compile(
            GL_FRAGMENT_SHADER, shadertext::kFragmentHeader21 + needed + Snippet(id) +
                                    "void main()\n{\n    fragColor = vec4( " + Use(id) + " );\n}\n");
        EXPECT_TRUE(failure.empty()) << failure;
    }
}

// Both define random3, on uvec3 and on vec3: distinct overloads.
TEST_F(ShaderSnippetsGL, RandomAndNoiseCompileTogether)
{
    Shader shader;
    const std::string failure =
        shader.Compile(GL_FRAGMENT_SHADER, shadertext::kFragmentHeader21 + Snippet(SnippetId::Random) +
                                               Snippet(SnippetId::Noise) + kTrivialMain);
    EXPECT_TRUE(failure.empty()) << failure;
}

TEST_F(ShaderSnippetsGL, RandomHashesMatchTheirUintDefinition)
{
    const int size = 16;
    // Inputs spread over the whole uint range, wrapping included.
    const std::string probe = "uvec2 Probe( ivec2 pixel )\n{\n"
                              "    return uvec2( pixel ) * 2654435761U + uvec2( 0xfffffff0U, 12345U );\n}\n";
    // These mirror Probe on the host. For x = 0 the probe is 0xfffffff0, and adding the multiplier
    // for x of 1 or more wraps past 2^32.
    const auto probeX = [](int x) { return static_cast<std::uint32_t>(x) * 2654435761u + 0xfffffff0u; };
    const auto probeY = [](int y) { return static_cast<std::uint32_t>(y) * 2654435761u + 12345u; };
    // The z input is x's probe XORed with the same constant the shader applies, so z differs from
    // x.
    const auto probeZ = [&](int x) { return probeX(x) ^ 0x9e3779b9u; };

    struct Case
    {
        const char* expression;
        std::function<float(int x, int y)> expected;
    };
    const Case cases[] = {
        {"random( Probe( pixel ) )", [&](int x, int y) { return Random2(probeX(x), probeY(y)); }},
        {"random3( Probe( pixel ).xyx ^ uvec3( 0U, 0U, 0x9e3779b9U ) ).x",
         [&](int x, int y) { return Random3(probeX(x), probeY(y), probeZ(x), 0); }},
        {"random3( Probe( pixel ).xyx ^ uvec3( 0U, 0U, 0x9e3779b9U ) ).y",
         [&](int x, int y) { return Random3(probeX(x), probeY(y), probeZ(x), 1); }},
        {"random3( Probe( pixel ).xyx ^ uvec3( 0U, 0U, 0x9e3779b9U ) ).z",
         [&](int x, int y) { return Random3(probeX(x), probeY(y), probeZ(x), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // The Random snippet and Probe are passed as snippets; the case's expression becomes the
        // value written per pixel.
        const auto observed = RenderFloatBits(Snippet(SnippetId::Random) + probe, c.expression, size, size);
        const std::string mismatches =
            testhost::CompareImages(Expected(size, size, c.expected), observed, size, size);
        EXPECT_TRUE(mismatches.empty()) << mismatches;
    }
}

// random() hashes the pixel offset by resolution.x * resolution.y * frame.
TEST_F(ShaderSnippetsGL, RandomWithoutArgumentsVariesByPixelAndFrame)
{
    const int size = 8;
    const float width = 640.0f, height = 360.0f;
    const int frame = 7;
    const auto observed =
        RenderFloatBits(Snippet(SnippetId::Random), "random()", size, size, [&](GLuint program) {
            // random() reads resolution and frame, so both are set on the program before the draw.
            testhost::GL().Uniform2f(testhost::GL().GetUniformLocation(program, "resolution"), width, height);
            testhost::GL().Uniform1i(testhost::GL().GetUniformLocation(program, "frame"), frame);
        });
    // 640 × 360 × 7 = 1612800, added to both pixel coordinates.
    const std::uint32_t offset = 640u * 360u * 7u;
    const auto expected = Expected(size, size, [&](int x, int y) {
        return Random2(static_cast<std::uint32_t>(x) + offset, static_cast<std::uint32_t>(y) + offset);
    });
    const std::string mismatches = testhost::CompareImages(expected, observed, size, size);
    EXPECT_TRUE(mismatches.empty()) << mismatches;
}

// Every range below has a power-of-two width, so the answers are exact.
TEST_F(ShaderSnippetsGL, MapRemapsAndClamps)
{
    struct Case
    {
        const char* expression;
        float expected;
    };
    // Worked examples: map(0.75, 0.5, 1.5) = (0.75 - 0.5) / 1.0 = 0.25, and map(0.5, 0.0, 2.0,
    // 10.0, 14.0) = 10 + 0.25 × 4 = 11. Inputs outside the range clamp to its ends.
    const Case cases[] = {
        {"map( 0.75, 0.5, 1.5 )", 0.25f},
        {"map( 2.0, 0.5, 1.5 )", 1.0f},
        {"map( 0.0, 0.5, 1.5 )", 0.0f},
        {"map( vec2( 0.75, 2.5 ), vec2( 0.5, 1.0 ), vec2( 1.5, 3.0 ) ).x", 0.25f},
        {"map( vec2( 0.75, 2.5 ), vec2( 0.5, 1.0 ), vec2( 1.5, 3.0 ) ).y", 0.75f},
        {"map( vec2( -1.0, 9.0 ), vec2( 0.0 ), vec2( 1.0 ) ).x", 0.0f},
        {"map( vec2( -1.0, 9.0 ), vec2( 0.0 ), vec2( 1.0 ) ).y", 1.0f},
        {"map( 0.5, 0.0, 2.0, 10.0, 14.0 )", 11.0f},
        {"map( 3.0, 0.0, 2.0, 10.0, 14.0 )", 14.0f},
        {"map( -1.0, 0.0, 2.0, 10.0, 14.0 )", 10.0f},
        {"map( vec2( 0.5, 1.0 ), vec2( 0.0 ), vec2( 2.0, 4.0 ), vec2( 10.0 ), vec2( 14.0, 18.0 ) ).x", 11.0f},
        {"map( vec2( 0.5, 1.0 ), vec2( 0.0 ), vec2( 2.0, 4.0 ), vec2( 10.0 ), vec2( 14.0, 18.0 ) ).y", 12.0f},
        {"map( vec2( 3.0, -1.0 ), vec2( 0.0 ), vec2( 2.0 ), vec2( 10.0 ), vec2( 14.0 ) ).x", 14.0f},
        {"map( vec2( 3.0, -1.0 ), vec2( 0.0 ), vec2( 2.0 ), vec2( 10.0 ), vec2( 14.0 ) ).y", 10.0f},
    };
    // One pixel per case, in one program.
    const int count = static_cast<int>(std::size(cases));
    // A chained conditional picks case i at pixel x == i, so one draw evaluates every case; the
    // final -1.0 is never chosen within the row.
    std::string selector;
    for (int i = 0; i < count; ++i)
        selector += "pixel.x == " + std::to_string(i) + " ? " + cases[i].expression + " : ";
    selector += "-1.0";
    // A row exactly as wide as the number of cases, one pixel high.
    const auto observed = RenderFloatBits(Snippet(SnippetId::Map), "( " + selector + " )", count, 1);
    // Exactly one pixel per case, in case order.
    ASSERT_EQ(observed.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(observed[i], hostrec::FloatBits(cases[i].expected))
            << cases[i].expression << " should be " << cases[i].expected;
}

} // namespace
