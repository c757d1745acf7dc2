// FFGL 1.6 frames end to end: a compatibility context (identity matrices),
// the host's framebuffer bound, pattern textures, exact pixels.
#include "FrameScene.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace hostcode;
using hostrec::FloatBits;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;
using libhost::UsedPart;
using testhost::GL;

class Ffgl16Render : public libhost::HostInContext
{
protected:
    // Draws one frame of `texture`'s used part into `target`.
    Word Frame(void* instance, const testhost::Framebuffer& target, hostrec::TextureRecord texture)
    {
        // The array holds the address of the by-value copy `texture`, so the pointer the frame
        // record carries is valid only for the duration of this call.
        hostrec::TextureRecord* textures[] = {&texture};
        // One input: inputCount 1 and the one-element pointer array.
        const hostrec::FrameRecord frame{1, textures};
        // The target is bound before the call, as a host would bind its own framebuffer, so the
        // plug-in must draw into whatever framebuffer it finds bound.
        target.Bind();
        return Call(ProcessGLFrame, &frame, instance);
    }
};

TEST_F(Ffgl16Render, UsedPartOfTheTextureFillsTheViewportUnchanged)
{
    struct Case
    {
        int width, height, hardwareWidth, hardwareHeight;
    };
    // Whole textures, and the scaled-down 640x480 in 1024x512 (0.625, 0.9375).
    const Case cases[] = {{64, 32, 64, 32}, {40, 30, 64, 32}, {17, 9, 17, 9}};
    // One instance with a 64x32 viewport serves every case, while each case gets a framebuffer of
    // its own used size.
    void* instance = NewInstance({0, 0, 64, 32});
    ASSERT_NE(instance, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                     std::to_string(c.hardwareWidth) + "x" + std::to_string(c.hardwareHeight));
        // The seed 7 + width gives each case a distinct pattern (71, 47 and 24), so a picture left
        // over from an earlier case cannot pass.
        testhost::PatternTexture pattern(c.hardwareWidth, c.hardwareHeight,
                                         7u + static_cast<std::uint32_t>(c.width));
        testhost::Framebuffer target(c.width, c.height);
        ASSERT_TRUE(target.Complete());
        // Clearing to kBackground first means any pixel the plug-in skips shows up as a mismatch.
        target.Clear(kBackground);
        // Field order is used width, used height, hardware width, hardware height, GL texture
        // name; only the first two differ from the texture's size in the 40x30 case.
        const hostrec::TextureRecord texture{static_cast<std::uint32_t>(c.width),
                                             static_cast<std::uint32_t>(c.height),
                                             static_cast<std::uint32_t>(c.hardwareWidth),
                                             static_cast<std::uint32_t>(c.hardwareHeight), pattern.name};
        EXPECT_EQ(Frame(instance, target, texture), kSuccess);
        // The frame must not leave a pending GL error for the host.
        EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The expected image is the used part of the pattern, width x height texels from its
        // start; an empty report means every pixel matched exactly.
        const std::string report =
            testhost::CompareImages(UsedPart(pattern, c.width, c.height), target.Read(), c.width, c.height);
        EXPECT_TRUE(report.empty()) << report;
    }
}

TEST_F(Ffgl16Render, WithoutAnInputTextureNothingIsDrawn)
{
    void* instance = NewInstance({0, 0, 16, 16});
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(16, 16, 3);
    testhost::Framebuffer target(16, 16);
    target.Clear(kBackground);
    hostrec::TextureRecord texture{16, 16, 16, 16, pattern.name};
    hostrec::TextureRecord* withTexture[] = {&texture};
    hostrec::TextureRecord* withNull[] = {nullptr};
    // Three ways to give no texture: inputCount 0 with a valid array, one input whose pointer is
    // null, and one input with a null array; each must answer kFailure.
    const hostrec::FrameRecord frames[] = {{0, withTexture}, {1, withNull}, {1, nullptr}};
    for (const hostrec::FrameRecord& frame : frames) {
        EXPECT_EQ(Call(ProcessGLFrame, &frame, instance), kFailure) << "inputCount " << frame.inputCount;
    }
    // After all three failed frames the framebuffer must still hold only kBackground.
    const std::string report =
        testhost::CompareImages(std::vector<std::uint32_t>(16 * 16, kBackground), target.Read(), 16, 16);
    EXPECT_TRUE(report.empty()) << report;
    EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Ffgl16Render, FrameLeavesUnitZeroActiveNoTextureAndNoProgram)
{
    void* instance = NewInstance({0, 0, 16, 16});
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(16, 16, 5);
    testhost::PatternTexture hostTexture(4, 4, 6);
    testhost::Framebuffer target(16, 16);
    // The host binds its own texture on unit 0 and then leaves unit 3 active, so the checks below
    // show that the frame resets both the active unit and unit 0's binding rather than restoring
    // the host's.
    GL().ActiveTexture(GL_TEXTURE0);
    GL().BindTexture(GL_TEXTURE_2D, hostTexture.name);
    GL().ActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(Frame(instance, target, {16, 16, 16, 16, pattern.name}), kSuccess);
    // The query targets start at values other than the expected ones, so a query that writes
    // nothing fails the checks.
    GLint active = 0, bound = -1, program = -1;
    GL().GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    GL().GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GL().GetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(program, 0);
}

TEST_F(Ffgl16Render, OnlyTheFirstOfTwoInputsIsDrawn)
{
    void* instance = NewInstance({0, 0, 16, 16});
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture first(16, 16, 11);
    testhost::PatternTexture second(16, 16, 12);
    testhost::Framebuffer target(16, 16);
    hostrec::TextureRecord textures[] = {{16, 16, 16, 16, first.name}, {16, 16, 16, 16, second.name}};
    hostrec::TextureRecord* pointers[] = {&textures[0], &textures[1]};
    const hostrec::FrameRecord frame{2, pointers};
    // Bound here by hand because the Frame helper passes only one texture.
    target.Bind();
    EXPECT_EQ(Call(ProcessGLFrame, &frame, instance), kSuccess);
    // Both textures are 16x16 and fully used, so the whole of `first` is the expected picture and
    // none of `second` may appear.
    const std::string report = testhost::CompareImages(first.texels, target.Read(), 16, 16);
    EXPECT_TRUE(report.empty()) << report;
}

// Parameter values belong to their instance and never reach the picture.
TEST_F(Ffgl16Render, ValuesStayInTheirInstanceAndOutOfThePicture)
{
    void* first = NewInstance({0, 0, 24, 20});
    ASSERT_NE(first, nullptr);
    // NaN, a negative value and infinity are cycled over the parameters by i % 4, none of them in
    // a usual 0 to 1 range.
    const float values[] = {5.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f,
                            std::numeric_limits<float>::infinity()};
    for (std::uint32_t i = 0; i < N(); ++i) {
        const hostrec::ParamValueRecord value{i, FloatBits(values[i % 4])};
        ASSERT_EQ(Call(SetParamValue, &value, first), kSuccess);
    }
    // The second instance is created only after the first's values are set, so it must not inherit
    // them.
    void* second = NewInstance({0, 0, 24, 20});
    ASSERT_NE(second, nullptr);
    testhost::PatternTexture pattern(32, 32, 21);
    const std::vector<std::uint32_t> expected = UsedPart(pattern, 24, 20);
    // The first instance is drawn again after the second, so state set by drawing the second
    // cannot hide in the first.
    for (void* instance : {first, second, first}) {
        testhost::Framebuffer target(24, 20);
        target.Clear(kBackground);
        EXPECT_EQ(Frame(instance, target, {24, 20, 32, 32, pattern.name}), kSuccess);
        const std::string report = testhost::CompareImages(expected, target.Read(), 24, 20);
        EXPECT_TRUE(report.empty()) << (instance == first ? "first: " : "second: ") << report;
    }
    for (std::uint32_t i = 0; i < N(); ++i) {
        // Comparing words rather than floats lets the NaN's bit pattern be checked, since a NaN
        // never equals itself as a float.
        EXPECT_EQ(Call(GetParamValue, i, first), Word{FloatBits(values[i % 4])}) << i;
        // Word{0} is also the bit pattern of 0.0f, so the second instance reads zero for every
        // parameter.
        EXPECT_EQ(Call(GetParamValue, i, second), Word{0}) << i;
    }
}

} // namespace
