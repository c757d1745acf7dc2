// The effect in a real compatibility context whose driver refuses its
// shaders, and frames whose texture has no allocation: the host's context is
// left without an error, and the host's own program never draws our quad.
#include "FakeGL16.h"
#include "PluginMain.h"

#include "GlContext.h"
#include "HostGL.h"
#include "Pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testhost::GL;

// The host program's colour. With no program current the quad goes through
// the fixed pipeline, which never draws in it.
constexpr std::uint32_t kHostColour = 0xFFFF00FFu; // RGBA ff 00 ff ff, little-endian packed
// The host program writes kHostColour for every fragment, so any such pixel after a frame means
// the quad was drawn while the host's program was still current.
constexpr char kHostVertex[] = "void main() { gl_Position = ftransform(); }";
constexpr char kHostFragment[] = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }";

// The host program is linked in SetUp, before the test installs the fake driver, so its own
// compile and link are not refused.
class RefusedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        context = testhost::GlContext::Create(testhost::Profile::Compatibility, &error);
        ASSERT_TRUE(context) << error;
        std::string linkError;
        hostProgram = testhost::HostProgram(kHostVertex, kHostFragment, &linkError);
        ASSERT_TRUE(linkError.empty()) << "the host's program: " << linkError;
    }
    void TearDown() override
    {
        // Drops the lookup that InstallFakeGL set, so the next test does not bind its entry points
        // through this test's fake driver.
        gl16::SetGLLookup(nullptr);
        // GL calls only when SetUp made a context; a failed assertion there leaves it null.
        if (context) {
            GL().UseProgram(0);
            GL().DeleteProgram(hostProgram);
        }
        plugMain(HostCodes::DestroyPrototype, 0, nullptr);
    }

    static GLint CurrentProgram()
    {
        // Starts at -1 so a query that writes nothing is told apart from program 0.
        GLint program = -1;
        GL().GetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    std::unique_ptr<testhost::GlContext> context;
    GLuint hostProgram = 0;
};

TEST_F(RefusedProgram, InstanceStartsAndFramesDrawWithNoProgramAndLeaveNoError)
{
    // The real driver, except that every compile and link status reads 0.
    fakegl::Settings refusing;
    refusing.compileFails = true;
    refusing.linkFails = true;
    // Calls other than the compile and link status queries are handed to the real context.
    refusing.base = &testhost::GlContext::Resolve;
    InstallFakeGL(refusing);
    testhost::Framebuffer target(16, 16);
    ASSERT_TRUE(target.Complete());
    testhost::PatternTexture pattern(16, 16, 9);
    target.Bind();
    // No error before the plug-in runs, so any later error comes from its calls.
    ASSERT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The host's program is current while the instance is created too.
    GL().UseProgram(hostProgram);
    const Viewport viewport{0, 0, 16, 16};
    const HostValue made = plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    ASSERT_NE(made, kAllOnesWord) << "a refused program does not fail the instance";
    void* const instance = PointerFromHostValue(made);
    EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after CreateGLInstance";

    TextureInfo texture{16, 16, 16, 16, pattern.name};
    TextureInfo* textures[1] = {&texture};
    const FrameInput frame{1, textures};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        target.Clear(0);
        GL().UseProgram(hostProgram); // the host's own program is current before every frame
        EXPECT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance), HostValue{0});
        EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The frame ends with no program current rather than restoring the host's program.
        EXPECT_EQ(CurrentProgram(), 0);
        const auto pixels = target.Read();
        int hostColoured = 0;
        for (std::uint32_t pixel : pixels)
            hostColoured += pixel == kHostColour ? 1 : 0;
        EXPECT_EQ(hostColoured, 0) << "pixels drawn by the host's program, e.g. " << testhost::Hex(pixels[0]);
    }

    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostValue{HostSuccess});
    EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "after DestroyGLInstance";
}

// Runs without installing the fake driver, with hardware sizes of zero.
TEST_F(RefusedProgram, FramesOfATextureWithoutAllocationSucceedAndLeaveNoError)
{
    testhost::Framebuffer target(8, 8);
    ASSERT_TRUE(target.Complete());
    testhost::PatternTexture pattern(8, 8, 4);
    target.Bind();
    const Viewport viewport{0, 0, 8, 8};
    const HostValue made = plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    ASSERT_NE(made, kAllOnesWord);
    void* const instance = PointerFromHostValue(made);

    const struct
    {
        const char* what;
        std::uint32_t hardwareWidth, hardwareHeight;
    } cases[] = {{"width 0", 0, 8}, {"height 0", 8, 0}, {"both 0", 0, 0}};
    for (const auto& c : cases) {
        // Texture coordinates scale the width by the hardware width (640/1024 gives 0.625 in the
        // frame-calls test); these cases make that hardware size zero, and the frame must still
        // answer 0 and raise no GL error.
        TextureInfo texture{8, 8, c.hardwareWidth, c.hardwareHeight, pattern.name};
        TextureInfo* textures[1] = {&texture};
        const FrameInput frame{1, textures};
        EXPECT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance), HostValue{0})
            << c.what;
        EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    }
    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostValue{HostSuccess});
}

} // namespace
