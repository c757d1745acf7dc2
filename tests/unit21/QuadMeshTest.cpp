// QuadMesh and ResetGLBindings, in a real core 4.1 context.
#include "QuadMesh.h"
#include "GLTestSupport.h"
#include "GlslProgram.h"
#include "HostGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltest::GetInteger;
using gltest::GLCallRecorder;
using testhost::GL;

// Draws the texture through the quad's two attributes, texel for texel.
const std::string kCopyVertex = "#version 410 core\n"
                                "layout(location = 0) in vec4 vPosition;\n"
                                "layout(location = 1) in vec2 vUV;\n"
                                "out vec2 uv;\n"
                                "void main() { gl_Position = vPosition; uv = vUV; }\n";
// The fragment shader samples `image` at the interpolated coordinate, so each pixel copies one
// texel.
const std::string kCopyFragment = "#version 410 core\n"
                                  "uniform sampler2D image;\n"
                                  "in vec2 uv;\n"
                                  "out vec4 result;\n"
                                  "void main() { result = texture(image, uv); }\n";

// The fixture's context, framebuffer and size are used unchanged.
class QuadMeshTest : public gltest::GLTest
{
};

// The framebuffer and the texture have the same size and GL_NEAREST, so the
// image is the pattern exactly when texture coordinate (0, 0) sits at the
// bottom-left and both triangles together cover the viewport.
TEST_F(QuadMeshTest, DrawnQuadPutsTextureOriginAtBottomLeftAndCoversTheViewport)
{
    testhost::PatternTexture texture(width, height, 2024);
    GlslProgram program;
    ASSERT_TRUE(program.CompileAndLink(kCopyVertex, "", kCopyFragment));
    QuadMesh quad;
    ASSERT_TRUE(quad.BuildQuad());
    // Clearing every binding left by compiling and building means the draw works only if DrawQuad
    // binds its own vertex array.
    ResetGLBindings();

    // The framebuffer is cleared first, so any pixel the two triangles miss keeps the clear colour
    // and fails the comparison.
    framebuffer->Clear(0xFF00FF00u);
    program.Activate();
    program.BindTextureSampler("image", 0, TextureInfo{16, 16, 16, 16, texture.name});
    quad.DrawQuad();
    // CompareImages answers an empty string when the images match.
    EXPECT_EQ(testhost::CompareImages(texture.texels, framebuffer->Read(), width, height), "");

    quad.FreeQuad();
    program.Release();
}

// Name 5 was never created by GL, so a draw with only one name set would act on an object that
// does not exist. The recorder must see no call at all.
GL_CALLS_TEST_F(QuadMeshTest, DrawQuadWithoutBothNamesMakesNoGLCall)
{
    struct Case
    {
        const char* what;
        std::uint32_t vertexArray, vertexBuffer;
    };
    const Case cases[] = {
        {"unbuilt", 0, 0},
        {"vertex array only", 5, 0},
        {"buffer only", 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadMesh quad;
        quad.vertexArray = c.vertexArray;
        quad.vertexBuffer = c.vertexBuffer;
        GLCallRecorder recorder;
        quad.DrawQuad();
        EXPECT_EQ(recorder.Names(), std::vector<std::string>{});
    }
}

// An unbuilt mesh must stay all-zero after FreeQuad. For a built mesh, the second round checks
// that freeing again is harmless once both names are zero.
TEST_F(QuadMeshTest, FreeQuadDeletesBothObjectsAndIsHarmlessWhenRepeatedOrUnbuilt)
{
    QuadMesh unbuilt;
    unbuilt.FreeQuad();
    EXPECT_EQ(unbuilt.vertexArray, 0u);
    EXPECT_EQ(unbuilt.vertexBuffer, 0u);

    QuadMesh quad;
    ASSERT_TRUE(quad.BuildQuad());
    const GLuint vertexArray = quad.vertexArray, vertexBuffer = quad.vertexBuffer;
    ResetGLBindings();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("FreeQuad call " + std::to_string(round));
        quad.FreeQuad();
        EXPECT_EQ(quad.vertexArray, 0u);
        EXPECT_EQ(quad.vertexBuffer, 0u);
        EXPECT_EQ(GL().IsVertexArray(vertexArray), GL_FALSE);
        EXPECT_EQ(GL().IsBuffer(vertexBuffer), GL_FALSE);
    }
}

// With no context current GL hands out no names: BuildQuad fails and keeps none.
TEST_F(QuadMeshTest, BuildQuadWithoutNamesFromGLAnswersFalseAndHoldsNone)
{
    QuadMesh quad;
    // With no context current, GL gives out no names.
    context->ReleaseCurrent();
    const bool built = quad.BuildQuad();
    // The context is made current again before any expectation, so teardown runs with a live
    // context whatever BuildQuad did.
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_FALSE(built);
    EXPECT_EQ(quad.vertexArray, 0u);
    EXPECT_EQ(quad.vertexBuffer, 0u);
}

// The end-of-frame state: nothing bound, unit 0 active. Only the 2D texture of
// the unit that was active is unbound.
TEST_F(QuadMeshTest, ResetGLBindingsUnbindsAndSelectsUnitZero)
{
    struct Case
    {
        const char* what;
        GLenum activeUnit;
        bool unitZeroKeepsItsTexture;
    };
    // When unit 0 is the active unit, the sampler binding replaces unit 0's texture and the reset
    // then clears it. When unit 3 is active, unit 0 keeps its texture, because only the active
    // unit's 2D binding is cleared.
    const Case cases[] = {
        {"after a frame drawn on unit 0", GL_TEXTURE0, false},
        {"with unit 3 active", GL_TEXTURE0 + 3, true},
    };
    // One case at a time, so that a failed assertion ends only its own case.
    const auto check = [&](const Case& c) {
        testhost::PatternTexture onUnitZero(2, 2, 1), onActiveUnit(2, 2, 2);
        GlslProgram program;
        ASSERT_TRUE(program.CompileAndLink(kCopyVertex, "", kCopyFragment));
        QuadMesh quad;
        ASSERT_TRUE(quad.BuildQuad());
        GL().ActiveTexture(GL_TEXTURE0);
        GL().BindTexture(GL_TEXTURE_2D, onUnitZero.name);
        program.Activate();
        // The unit number is the difference between the unit enums: GL_TEXTURE0 + 3 gives 3.
        program.BindTextureSampler("image", c.activeUnit - GL_TEXTURE0,
                                   TextureInfo{2, 2, 2, 2, onActiveUnit.name});
        quad.DrawQuad();
        // These assertions confirm the draw left bindings in place, so the reset has something to
        // undo.
        ASSERT_NE(GetInteger(GL_CURRENT_PROGRAM), 0);
        ASSERT_NE(GetInteger(GL_VERTEX_ARRAY_BINDING), 0);
        ASSERT_NE(GetInteger(GL_ARRAY_BUFFER_BINDING), 0);

        ResetGLBindings();
        EXPECT_EQ(GetInteger(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(GetInteger(GL_VERTEX_ARRAY_BINDING), 0);
        EXPECT_EQ(GetInteger(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D),
                  c.unitZeroKeepsItsTexture ? static_cast<GLint>(onUnitZero.name) : 0);
        // The check switches back to the formerly active unit to read its own 2D binding.
        GL().ActiveTexture(c.activeUnit);
        EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0) << "the unit that was active";

        // Unit 0's texture is unbound and the objects are freed, so nothing carries into the next
        // case.
        GL().ActiveTexture(GL_TEXTURE0);
        GL().BindTexture(GL_TEXTURE_2D, 0);
        quad.FreeQuad();
        program.Release();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

} // namespace
