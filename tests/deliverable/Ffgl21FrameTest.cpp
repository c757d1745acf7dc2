// End to end through plugMain in a core 4.1 context bound to a framebuffer:
// every drawn pixel is the input's, frames without input draw nothing,
// parameters never change the picture, the GL bindings are reset after every
// frame, and instances and libraries keep their own state.
#include "FrameScene.h"

#include "ExpectedTexts.h"

#include <limits>
#include <memory>

namespace {

using namespace hostcode;
using hostrec::FloatBits;
using libhost::Scene;

using Ffgl21Frame = libhost::HostInContext;

// The viewport is the used size and the filter GL_NEAREST. Where the picture
// uses part of its texture, maxUV and the texel centres are exact in float:
// 80 x 45 in 128 x 64 has the ratios of 1280 x 720 in 2048 x 1024 (0.625 and
// 0.703125), and the centre of pixel x, (x + 0.5) / 80, scaled by 0.625 is
// (x + 0.5) / 128, the centre of texel x (likewise in y).
TEST_F(Ffgl21Frame, EveryDrawnPixelIsTheInputPixelAtTheSamePlace)
{
    struct Case
    {
        const char* what;
        int width, height, hardwareWidth, hardwareHeight;
    };
    const Case cases[] = {
        {"a picture filling its texture", 48, 32, 48, 32},
        {"an odd-sized picture filling its texture", 37, 23, 37, 23},
        {"80 x 45 in 128 x 64", 80, 45, 128, 64},
        {"40 x 36 in 64 x 64", 40, 36, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Scene scene(library, c.width, c.height, c.hardwareWidth, c.hardwareHeight,
                          1000u + static_cast<unsigned>(c.width));
        ASSERT_TRUE(scene.Ready());
        EXPECT_EQ(scene.Draw(), hostrec::kSuccess);
        EXPECT_EQ(scene.Compare(), "");
    }
}

TEST_F(Ffgl21Frame, AFrameWithoutAnInputTextureFailsAndLeavesTheFramebufferUntouched)
{
    const int size = 24;
    const Scene scene(library, size, size, 5);
    ASSERT_TRUE(scene.Ready());
    hostrec::TextureRecord record{size, size, size, size, scene.texture.name};
    hostrec::TextureRecord* valid[] = {&record};
    hostrec::TextureRecord* nullFirst[] = {nullptr};
    struct Case
    {
        const char* what;
        hostrec::FrameRecord frame;
    };
    const Case cases[] = {
        {"inputCount 0", {0, valid}},
        {"a null first texture", {1, nullFirst}},
        {"a null texture array", {1, nullptr}},
    };
    const std::vector<std::uint32_t> untouched(size * size, libhost::kUntouched);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.target.Clear(libhost::kUntouched);
        EXPECT_EQ(library.Call(ProcessGLFrame, &c.frame, scene.instance.Handle()), hostrec::kFailure);
        EXPECT_EQ(testhost::CompareImages(untouched, scene.target.Read(), size, size), "");
    }
    EXPECT_EQ(scene.Draw(), hostrec::kSuccess) << "the instance still draws";
    EXPECT_EQ(scene.Compare(), "");
}

TEST_F(Ffgl21Frame, ParameterValuesNeverChangeAPixel)
{
    const Scene scene(library, 32, 32, 77);
    ASSERT_TRUE(scene.Ready());
    const std::uint32_t count = testhost::Target().paramCount;
    const float values[] = {0.5f, 7.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float value : values) {
        SCOPED_TRACE("every parameter at " + std::to_string(value));
        for (std::uint32_t index = 0; index < count; ++index) {
            EXPECT_EQ(scene.instance.SetValue(index, FloatBits(value)), hostrec::kSuccess);
            EXPECT_EQ(scene.instance.Value(index), FloatBits(value)) << "stored and read back unchanged";
        }
        EXPECT_EQ(scene.Draw(), hostrec::kSuccess);
        EXPECT_EQ(scene.Compare(), "");
    }
}

GLint Integer(GLenum name)
{
    GLint value = -1;
    testhost::GL().GetIntegerv(name, &value);
    return value;
}

void ExpectBindingsReset(const std::string& when)
{
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0) << when;
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), 0) << when;
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), 0) << when;
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0)) << when;
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << when;
}

// After instantiation and after every frame, drawn or failed: no program,
// vertex array or array buffer, unit 0 active without a 2D texture. The
// host's framebuffer and viewport stay as the host set them, and no GL error
// is left for the host.
TEST_F(Ffgl21Frame, TheGLBindingsAreResetAfterEveryFrame)
{
    const int size = 16;
    const Scene scene(library, size, size, 9);
    ASSERT_TRUE(scene.Ready());
    ExpectBindingsReset("after CreateGLInstance");
    const hostrec::FrameRecord noInput{0, nullptr};
    for (int frame = 1; frame <= 3; ++frame) {
        testhost::GL().ActiveTexture(GL_TEXTURE0 + 3); // the host left another unit active
        EXPECT_EQ(scene.Draw(), hostrec::kSuccess);
        ExpectBindingsReset("after drawn frame " + std::to_string(frame));
        EXPECT_EQ(library.Call(ProcessGLFrame, &noInput, scene.instance.Handle()), hostrec::kFailure);
        ExpectBindingsReset("after failed frame " + std::to_string(frame));
    }
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_DRAW_FRAMEBUFFER_BINDING)), scene.target.Name());
    GLint viewport[4] = {};
    testhost::GL().GetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], size);
    EXPECT_EQ(viewport[3], size);
    EXPECT_EQ(testhost::GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Three instances of one library with their own sizes, pictures and values,
// drawn in turn.
TEST_F(Ffgl21Frame, SeveralInstancesKeepTheirOwnState)
{
    struct Setup
    {
        int width, height;
        float value;
    };
    const Setup setups[] = {{24, 16, 0.25f}, {40, 30, 0.75f}, {17, 33, 0.5f}};
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const Setup& s : setups) {
        scenes.push_back(
            std::make_unique<Scene>(library, s.width, s.height, 300u + static_cast<unsigned>(s.width)));
        ASSERT_TRUE(scenes.back()->Ready());
        scenes.back()->instance.SetValue(0, FloatBits(s.value));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            SCOPED_TRACE("instance " + std::to_string(i) + ", round " + std::to_string(round));
            EXPECT_EQ(scenes[i]->Draw(), hostrec::kSuccess);
            EXPECT_EQ(scenes[i]->Compare(), "");
            EXPECT_EQ(scenes[i]->instance.Value(0), FloatBits(setups[i].value));
            EXPECT_EQ(scenes[i]->instance.DisplayText(0), std::to_string(setups[i].value))
                << "\"%f\" of the instance's own value";
        }
    }
}

// All four 2.1 libraries that CMake names (--library) loaded at once, each
// with an instance of its own size and values, drawn in turn.
TEST_F(Ffgl21Frame, TheFourLibrariesAtOnceEachKeepTheirOwnState)
{
    std::vector<std::unique_ptr<libhost::Library>> libraries;
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const testhost::LibraryArgument& argument : testhost::Target().libraries) {
        if (argument.build != 21)
            continue;
        const std::uint32_t count = argument.paramCount;
        libraries.push_back(std::make_unique<libhost::Library>(argument));
        std::string error;
        ASSERT_TRUE(libraries.back()->Load(&error)) << error;
        EXPECT_EQ(libraries.back()->Call(GetParamCount), count) << argument.path;
        const int size = static_cast<int>(8 + count);
        scenes.push_back(std::make_unique<Scene>(*libraries.back(), size, size, count));
        ASSERT_TRUE(scenes.back()->Ready()) << argument.path;
        for (std::uint32_t index = 0; index < count; ++index)
            scenes.back()->instance.SetValue(index, FloatBits(static_cast<float>(count * 100 + index)));
    }
    ASSERT_EQ(libraries.size(), 4u) << "the four 2.1 libraries are given with --library 21:N:PATH";
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            const std::uint32_t count = libraries[i]->N();
            SCOPED_TRACE(std::to_string(count) + " parameters, round " + std::to_string(round));
            EXPECT_EQ(scenes[i]->Draw(), hostrec::kSuccess);
            EXPECT_EQ(scenes[i]->Compare(), "");
            for (std::uint32_t index = 0; index < count; ++index)
                EXPECT_EQ(scenes[i]->instance.Value(index),
                          FloatBits(static_cast<float>(count * 100 + index)));
            EXPECT_EQ(libhost::Library::Text(libraries[i]->Call(GetParamName, count - 1)),
                      testhost::ExpectedParamName(count));
            EXPECT_EQ(libraries[i]->Call(GetParamName, count), 0u) << "no parameter past N";
        }
    }
    scenes.clear();
    for (const auto& loaded : libraries)
        EXPECT_TRUE(loaded->Close()) << loaded->Label();
}

} // namespace
