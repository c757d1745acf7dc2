// Misuse whose answers differ between the builds: a texture with a hardware
// size of zero, and (2.1) host state of any value.
#include "LibraryHost.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;
using libhost::HostInContext;
using testhost::GL;

struct ZeroHardwareCase
{
    const char* what;
    std::uint32_t width, height, hardwareWidth, hardwareHeight;
};
const ZeroHardwareCase kZeroHardwareCases[] = {
    {"no hardware width", 16, 16, 0, 16},
    {"no hardware height", 16, 16, 16, 0},
    {"nothing at all", 0, 0, 0, 0},
};

using Ffgl16Reliability = HostInContext;

// The 1.6 build draws nothing for a texture without an allocation, makes no
// GL call for it, and the frame still succeeds: the host's bindings stay as
// they were.
TEST_F(Ffgl16Reliability, AZeroHardwareSizeDrawsNothingWithoutAGLCall)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(16, 16, 301);
    testhost::PatternTexture hostTexture(4, 4, 302);
    testhost::Framebuffer target(16, 16);
    for (const ZeroHardwareCase& c : kZeroHardwareCases) {
        SCOPED_TRACE(c.what);
        target.Clear(kBackground);
        GL().ActiveTexture(GL_TEXTURE2);
        GL().BindTexture(GL_TEXTURE_2D, hostTexture.name);
        EXPECT_EQ(DrawFrame(instance, {c.width, c.height, c.hardwareWidth, c.hardwareHeight, pattern.name}),
                  kSuccess);
        EXPECT_EQ(GL().GetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint active = 0, bound = 0;
        GL().GetIntegerv(GL_ACTIVE_TEXTURE, &active);
        GL().GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(active, GL_TEXTURE2);
        EXPECT_EQ(bound, static_cast<GLint>(hostTexture.name));
        const std::string report =
            testhost::CompareImages(std::vector<std::uint32_t>(16 * 16, kBackground), target.Read(), 16, 16);
        EXPECT_TRUE(report.empty()) << report;
    }
    const std::string report = DrawsItsInput(instance, pattern);
    EXPECT_TRUE(report.empty()) << "a later frame with a sound texture: " << report;
}

using Ffgl21Reliability = HostInContext;

// The 2.1 build divides by the zero hardware size and hands the infinite or
// NaN quotient to its shader. GL leaves the sampling of such coordinates to
// the driver, so the case holds it to what any driver must do: the frame
// succeeds without a GL error, covers the whole viewport, and every pixel is
// a texel of the input or the border colour. (Mesa llvmpipe samples texel 0
// on the affected axis: the first column, the first row, or texel (0, 0).)
TEST_F(Ffgl21Reliability, AZeroHardwareSizeDrawsOnlyTexelsOfTheInput)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(16, 16, 301);
    std::set<std::uint32_t> allowed(pattern.texels.begin(), pattern.texels.end());
    allowed.insert(0x00000000u); // clamp-to-border's border colour
    ASSERT_EQ(allowed.count(kBackground), 0u) << "the pattern holds the background colour";
    testhost::Framebuffer target(16, 16);
    for (const ZeroHardwareCase& c : kZeroHardwareCases) {
        SCOPED_TRACE(c.what);
        target.Clear(kBackground);
        EXPECT_EQ(DrawFrame(instance, {c.width, c.height, c.hardwareWidth, c.hardwareHeight, pattern.name}),
                  kSuccess);
        const std::vector<std::uint32_t> pixels = target.Read();
        int foreign = 0;
        std::string first;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (allowed.count(pixels[i]) != 0)
                continue;
            if (foreign++ == 0)
                first = "(" + std::to_string(i % 16) + ", " + std::to_string(i / 16) + ") holds " +
                        testhost::Hex(pixels[i]);
        }
        EXPECT_EQ(foreign, 0) << "pixels that are no texel of the input, first " << first;
    }
    const std::string report = DrawsItsInput(instance, pattern);
    EXPECT_TRUE(report.empty()) << "a later frame with a sound texture: " << report;
}

// Host time, beat, host texts and sample rate of any value are taken with
// success and change nothing drawn.
TEST_F(Ffgl21Reliability, HostStateOfAnyValueLeavesThePictureAlone)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(8, 8, 303);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double times[] = {static_cast<double>(nan), -static_cast<double>(inf), -1.0e300};
    const hostrec::BeatRecord beats[] = {{nan, inf}, {-inf, nan}, {0.0f, -1.0f}};
    const hostrec::HostInfoRecord texts[] = {{nullptr, nullptr}, {nullptr, "1.0"}, {"Host", nullptr}};
    const std::uint32_t rates[] = {0, 0xFFFFFFFFu, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("set " + std::to_string(i));
        EXPECT_EQ(Call(hostcode::SetHostTime, &times[i], instance), kSuccess);
        EXPECT_EQ(Call(hostcode::SetBeatInfo, &beats[i], instance), kSuccess);
        EXPECT_EQ(Call(hostcode::SetHostInfo, &texts[i], instance), kSuccess);
        EXPECT_EQ(Call(hostcode::SetHostSampleRate, Word{rates[i]}, instance), kSuccess);
        const std::string report = DrawsItsInput(instance, pattern);
        EXPECT_TRUE(report.empty()) << report;
    }
}

} // namespace
