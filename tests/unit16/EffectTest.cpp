// The effect: its parameters, its values and the calls of one frame, on
// the fake driver's entry points (no context: the system library ignores the four
// direct GL 1.1 calls).
#include "ExpectedTexts.h"
#include "GLEntryPoints.h"
#include "PluginIdentity.h"
#include "QvorKnobscatter.h"

#include "FakeGL16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// CreateQvorKnobscatter fills in a base-class pointer; it is cast back to the effect so that tests
// can reach its fields.
std::unique_ptr<QvorKnobscatter> MakeEffect()
{
    CFreeFrameGLPlugin* made = nullptr;
    EXPECT_EQ(CreateQvorKnobscatter(&made), 0u);
    return std::unique_ptr<QvorKnobscatter>(static_cast<QvorKnobscatter*>(made));
}

TEST(Effect, RegistersNFloatParametersNamedWithTwoDigits)
{
    ASSERT_EQ(identity::kParamCount, 16u); // the unit tests' identity
    auto effect = MakeEffect();
    EXPECT_EQ(effect->paramCount, 16u);
    EXPECT_EQ(effect->minInputCount, 1);
    EXPECT_EQ(effect->maxInputCount, 1);
    EXPECT_FALSE(effect->TimeAware());
    for (std::uint32_t i = 0; i < 16; ++i) {
        std::string expected = testhost::ExpectedParamName(i + 1);
        expected.resize(16, '\0'); // the name field is zero-filled
        const char* name = effect->QueryParamName(i);
        ASSERT_NE(name, nullptr) << i;
        // All 16 bytes are compared, so every byte after the name must be zero.
        EXPECT_EQ(std::string(name, 16), expected) << i;
        EXPECT_EQ(effect->QueryParamType(i), 10u) << i;
        EXPECT_EQ(effect->QueryParamDefault(i), HostValue{0}) << i;
    }
    EXPECT_EQ(effect->QueryParamName(16), nullptr);
    // No program exists before StartGL.
    EXPECT_EQ(effect->shader.programId, 0u);
}

TEST(Effect, ValuesAreStoredUnclampedWithinN)
{
    auto effect = MakeEffect();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::uint32_t index;
        float value;
        std::uint32_t answer;
        float readBack;
    };
    // Values out of any usual range (5.0 and -1.0) read back unchanged. Index 16 and 0xFFFFFFFF
    // are refused with HostFailure, and reading them gives 0.
    const Case cases[] = {
        {15, 0.3f, 0u, 0.3f},
        {0, 5.0f, 0u, 5.0f},
        {1, -1.0f, 0u, -1.0f},
        {16, 0.3f, HostFailure, 0.0f},
        {0xFFFFFFFFu, 0.3f, HostFailure, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effect->SetFloatParam(c.index, c.value), c.answer) << c.index;
        EXPECT_EQ(effect->GetFloatParam(c.index), c.readBack) << c.index;
    }
    EXPECT_EQ(effect->SetFloatParam(2, nan), 0u);
    EXPECT_TRUE(std::isnan(effect->GetFloatParam(2)));
    // A refused index stores nothing anywhere.
    EXPECT_EQ(effect->GetFloatParam(15), 0.3f);
    EXPECT_EQ(effect->GetFloatParam(3), 0.0f);
}

class EffectFrame : public ::testing::Test
{
protected:
    // The effect is started on a 40×30 viewport and the log cleared, so each case sees only its
    // own frame's calls.
    void SetUp() override
    {
        InstallFakeGL();
        effect = MakeEffect();
        const Viewport viewport{0, 0, 40, 30};
        ASSERT_EQ(effect->StartGL(&viewport), 0u);
        fakegl::ClearLog();
    }
    std::uint32_t Render(std::uint32_t count, TextureInfo* texture)
    {
        // The second slot stays null: a count of 2 must still draw from the first texture only.
        TextureInfo* textures[2] = {texture, nullptr};
        const FrameInput input{count, textures};
        return effect->RenderFrame(&input);
    }
    std::unique_ptr<QvorKnobscatter> effect;
};

TEST_F(EffectFrame, DrawsOneQuadOverTheUsedPartOfTheTexture)
{
    // The texture uses 640×480 of 1024×512, so the far corner is at u = 640/1024 = 0.625 and v =
    // 480/512 = 0.9375. The four corners are expected in the order (0,0), (0,v), (u,v), (u,0).
    TextureInfo texture{640, 480, 1024, 512, 7};
    EXPECT_EQ(Render(1, &texture), 0u);
    const std::vector<std::string> expected = {"glUseProgram",      "glActiveTexture",   "glMultiTexCoord2d",
                                               "glMultiTexCoord2d", "glMultiTexCoord2d", "glMultiTexCoord2d",
                                               "glUseProgram"};
    ASSERT_EQ(fakegl::Names(), expected);
    EXPECT_EQ(fakegl::CallAt(0).args[0], static_cast<double>(effect->shader.programId));
    EXPECT_EQ(fakegl::CallAt(1).args[0], static_cast<double>(0x84C0)); // GL_TEXTURE0
    const double corners[4][2] = {{0, 0}, {0, 0.9375}, {0.625, 0.9375}, {0.625, 0}};
    for (int i = 0; i < 4; ++i) {
        const fakegl::Call& call = fakegl::CallAt(2 + i);
        EXPECT_EQ(call.args[0], static_cast<double>(0x84C0)) << "vertex " << i;
        EXPECT_EQ(call.args[1], corners[i][0]) << "vertex " << i;
        EXPECT_EQ(call.args[2], corners[i][1]) << "vertex " << i;
    }
    // The frame ends by making program 0 current.
    EXPECT_EQ(fakegl::CallAt(6).args[0], 0.0);
}

TEST_F(EffectFrame, WholeTextureReachesOneOne)
{
    TextureInfo texture{64, 32, 64, 32, 7};
    ASSERT_EQ(Render(2, &texture), 0u);
    ASSERT_EQ(fakegl::CallCount(), 7u);
    // Call 4 is the third corner. With 64×32 used of 64×32 allocated, it reaches (1,1).
    EXPECT_EQ(fakegl::CallAt(4).args[1], 1.0);
    EXPECT_EQ(fakegl::CallAt(4).args[2], 1.0);
}

// After StopGL the quad is still drawn, with program 0 made current both before and after it.
TEST_F(EffectFrame, WithoutAProgramTheQuadIsDrawnAndProgramZeroMadeCurrent)
{
    effect->StopGL();
    fakegl::ClearLog();
    TextureInfo texture{64, 32, 64, 32, 7};
    ASSERT_EQ(Render(1, &texture), 0u);
    const auto names = fakegl::Names();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "glUseProgram") << "program 0, before the quad";
    EXPECT_EQ(fakegl::CallAt(0).args[0], 0.0);
    EXPECT_EQ(names[1], "glActiveTexture");
    EXPECT_EQ(names.back(), "glUseProgram");
}

TEST_F(EffectFrame, WithoutAUsableTextureNothingIsCalled)
{
    TextureInfo noAllocation{64, 32, 0, 32, 7};
    TextureInfo noHeight{64, 32, 64, 0, 7};
    TextureInfo texture{64, 32, 64, 32, 7};
    // A count of 0, a null texture or a null array fails. A zero allocated width or height
    // succeeds with nothing drawn. None of these may make any GL call.
    EXPECT_EQ(Render(0, &texture), HostFailure);
    EXPECT_EQ(Render(1, nullptr), HostFailure);
    TextureInfo neither{64, 32, 0, 0, 7};
    EXPECT_EQ(Render(1, &noAllocation), 0u) << "a frame with nothing to draw";
    EXPECT_EQ(Render(1, &noHeight), 0u) << "a frame with nothing to draw";
    EXPECT_EQ(Render(1, &neither), 0u) << "a frame with nothing to draw";
    const FrameInput noArray{1, nullptr};
    EXPECT_EQ(effect->RenderFrame(&noArray), HostFailure);
    EXPECT_EQ(fakegl::CallCount(), 0u) << ::testing::PrintToString(fakegl::Names());
}

// Two shaders, then the program. A second StopGL finds nothing left and makes no call.
TEST_F(EffectFrame, StopGLDeletesInReleaseOrderOnce)
{
    EXPECT_EQ(effect->StopGL(), 0u);
    const std::vector<std::string> expected = {"glDeleteShader", "glDeleteShader", "glDeleteProgram"};
    EXPECT_EQ(fakegl::Names(), expected);
    fakegl::ClearLog();
    EXPECT_EQ(effect->StopGL(), 0u);
    EXPECT_EQ(fakegl::CallCount(), 0u);
}

TEST(EffectStart, CompilesThenLeavesProgramZeroCurrent)
{
    InstallFakeGL();
    auto effect = MakeEffect();
    const Viewport viewport{0, 0, 40, 30};
    ASSERT_EQ(effect->StartGL(&viewport), 0u);
    const auto names = fakegl::Names();
    ASSERT_GE(names.size(), 3u);
    // StartGL begins by creating the program. It ends by using program 1, the fake driver's first
    // program name, and then program 0.
    EXPECT_EQ(names.front(), "glCreateProgram");
    EXPECT_EQ(names[names.size() - 2], "glUseProgram");
    EXPECT_EQ(fakegl::CallAt(names.size() - 2).args[0], 1.0);
    EXPECT_EQ(names.back(), "glUseProgram");
    EXPECT_EQ(fakegl::CallAt(names.size() - 1).args[0], 0.0);
}

// A driver without one of the entry points: StartGL refuses rather than
// letting the lazily bound entry point call through a null pointer.
TEST(EffectStart, MissingEntryPointFailsWithoutAnyCall)
{
    // Each entry point in turn is refused by the fake driver.
    for (const char* missing : {"glCreateProgram", "glMultiTexCoord2d", "glActiveTexture"}) {
        fakegl::Settings refusing;
        refusing.refused = missing;
        InstallFakeGL(refusing);
        auto effect = MakeEffect();
        const Viewport viewport{0, 0, 40, 30};
        EXPECT_EQ(effect->StartGL(&viewport), HostFailure) << missing;
        // Not even glCreateProgram may be called before the refusal.
        EXPECT_EQ(fakegl::CallCount(), 0u) << missing;
        // The driver offering it later is tried again.
        fakegl::Set(fakegl::Settings{});
        EXPECT_EQ(effect->StartGL(&viewport), 0u) << missing;
        effect->StopGL();
    }
}

} // namespace
