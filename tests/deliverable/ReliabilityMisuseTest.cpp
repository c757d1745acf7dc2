// What a host may do that the interface allows but no careful host does:
// prototypes destroyed under live instances, codes in unusual orders, values
// and indices at the ends of their types, textures and viewports that do not
// match. Nothing may crash, leak, leave a GL error or answer falsely.
#include "LibraryHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using hostrec::FloatWord;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;
using libhost::HostInContext;
using libhost::Is21;

constexpr Word kNull = 0;

// What a frame draws over a viewport of viewportWidth x viewportHeight when
// the used part (usedWidth x usedHeight, from the bottom-left) of `pattern`
// is stretched across it and sampled with GL_NEAREST at each pixel centre:
// texel floor((p + 0.5) * used / viewport) on each axis. A pixel centre that
// falls within 1/100 texel of a texel edge would make the expected image a
// guess, so such a size pair is reported as a fault of the case itself.
inline std::vector<std::uint32_t> Stretched(const testhost::PatternTexture& pattern, int usedWidth,
                                            int usedHeight, int viewportWidth, int viewportHeight)
{
    auto texel = [](int pixel, int used, int viewport) {
        const double position = (pixel + 0.5) * used / viewport;
        const double edge = std::round(position);
        if (used > 0 && std::fabs(position - edge) < 0.01)
            ADD_FAILURE() << "pixel " << pixel << " of " << viewport << " samples a texel edge of " << used;
        return std::min(static_cast<int>(std::floor(position)), std::max(used - 1, 0));
    };
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < viewportHeight; ++y)
        for (int x = 0; x < viewportWidth; ++x)
            pixels.push_back(
                pattern.Texel(texel(x, usedWidth, viewportWidth), texel(y, usedHeight, viewportHeight)));
    return pixels;
}

// The host's own "%f" of a value: what the display text must read.
std::string Printed(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

using ReliabilityMisuse = HostInContext;

// Instances and the prototype are independent objects: an instance keeps
// its values, texts and picture without a prototype, and a prototype made
// again starts from the effect's defaults.
TEST_F(ReliabilityMisuse, InstancesOutliveADestroyedPrototypeAndANewPrototypeStartsAfresh)
{
    void* first = NewInstance();
    ASSERT_NE(first, nullptr);
    const std::uint32_t last = N() - 1;
    ASSERT_EQ(SetValue(first, last, FloatWord(0.25f)), kSuccess);
    testhost::PatternTexture pattern(16, 16, 101);

    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(hostcode::GetParamValue, last, first), FloatWord(0.25f));
    EXPECT_EQ(DisplayText(first, last), "0.250000");
    std::string report = DrawsItsInput(first, pattern);
    EXPECT_TRUE(report.empty()) << "without a prototype: " << report;
    EXPECT_EQ(SetValue(first, 0, FloatWord(0.75f)), kSuccess);
    EXPECT_EQ(Call(hostcode::GetParamValue, 0, first), FloatWord(0.75f));

    // The prototype is made again, by a query and by CreateGLInstance.
    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(hostcode::GetParamCount), Word{N()});
    EXPECT_EQ(Call(hostcode::GetParamDefault, last), FloatWord(0.0f));
    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess);
    void* second = NewInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Call(hostcode::GetParamValue, last, second), FloatWord(0.0f))
        << "not the first instance's value";
    EXPECT_EQ(DisplayText(second, last), "0.000000");

    // Destroying one instance while the other lives, with no prototype.
    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(hostcode::DestroyGLInstance, 0, first), kSuccess);
    Forget(first);
    report = DrawsItsInput(second, pattern);
    EXPECT_TRUE(report.empty()) << "the remaining instance: " << report;
}

// A host may attach and detach in any order, draw before any SetViewport and
// after a detach, and give viewports that match nothing; every frame draws
// the input all the same.
TEST_F(ReliabilityMisuse, AttachDetachAndViewportCodesInAnyOrder)
{
    void* instance = NewInstance({0, 0, 0, 0});
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(8, 8, 102);
    const hostrec::ViewportRecord empty{0, 0, 0, 0};
    const hostrec::ViewportRecord elsewhere{0xFFFFFFF0u, 7, 0xFFFFFFFFu, 3};
    constexpr std::uint32_t kFrame = 0xFFFFFFFFu; // a step that draws
    struct Step
    {
        std::uint32_t code;
        const hostrec::ViewportRecord* viewport;
    };
    const Step steps[] = {
        {kFrame, nullptr}, // before any SetViewport, straight after an empty one at creation
        {hostcode::DetachInstance, nullptr},
        {hostcode::DetachInstance, nullptr},
        {kFrame, nullptr},
        {hostcode::AttachInstance, nullptr},
        {hostcode::AttachInstance, nullptr},
        {kFrame, nullptr},
        {hostcode::SetViewport, &empty},
        {kFrame, nullptr},
        {hostcode::DetachInstance, nullptr},
        {hostcode::SetViewport, &elsewhere},
        {kFrame, nullptr},
        {hostcode::DetachInstance, nullptr},
        {hostcode::AttachInstance, nullptr},
    };
    int number = 0;
    for (const Step& step : steps) {
        ++number;
        if (step.code == kFrame) {
            const std::string report = DrawsItsInput(instance, pattern);
            EXPECT_TRUE(report.empty()) << "frame at step " << number << ": " << report;
        } else if (step.viewport != nullptr) {
            EXPECT_EQ(Call(step.code, step.viewport, instance), kSuccess) << "step " << number;
        } else {
            EXPECT_EQ(Call(step.code, 0, instance), kSuccess) << "step " << number;
        }
    }
    // Destroyed attached (TearDown). Others are destroyed never attached, or
    // detached, without a frame.
    const std::uint32_t befores[] = {0u, hostcode::DetachInstance, hostcode::AttachInstance};
    for (std::uint32_t before : befores) {
        void* brief = NewInstance();
        ASSERT_NE(brief, nullptr);
        if (before != 0) {
            EXPECT_EQ(Call(before, 0, brief), kSuccess) << "code " << before;
        }
        EXPECT_EQ(Call(hostcode::DestroyGLInstance, 0, brief), kSuccess) << "after code " << before;
        Forget(brief);
    }
}

// Any 32 bits are a float a host may send: each is stored as sent, shown as
// "%f" shows it, and never reaches the picture.
TEST_F(ReliabilityMisuse, NonFiniteAndExtremeValuesAreStoredShownAndNeverDrawn)
{
    const std::uint32_t bits[] = {
        0x7FC00000u, // NaN
        0xFFC00000u, // negative NaN
        0x7FC01234u, // NaN with a payload
        0x7F800000u, // +infinity
        0xFF800000u, // -infinity
        0xFF7FFFFFu, // -FLT_MAX, the longest "%f" text
        0x7F7FFFFFu, // FLT_MAX
        0x80000000u, // -0
        0x00000001u, // the smallest subnormal
    };
    const std::size_t count = sizeof bits / sizeof bits[0];
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    for (std::uint32_t index = 0; index < N(); ++index) {
        const std::uint32_t value = bits[index % count];
        EXPECT_EQ(SetValue(instance, index, value), kSuccess) << testhost::Hex(value);
    }
    // Every value is checked, also where N is below the number of values.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(i % N());
        ASSERT_EQ(SetValue(instance, index, bits[i]), kSuccess) << testhost::Hex(bits[i]);
        EXPECT_EQ(Call(hostcode::GetParamValue, index, instance), Word{bits[i]}) << testhost::Hex(bits[i]);
        EXPECT_EQ(DisplayText(instance, index), Printed(hostrec::FloatFromWord(bits[i])))
            << testhost::Hex(bits[i]);
    }
    testhost::PatternTexture pattern(16, 16, 103);
    const std::string report = DrawsItsInput(instance, pattern);
    EXPECT_TRUE(report.empty()) << report;
}

// Index 0xFFFFFFFF names no parameter, input or element in either build.
// Codes 35 to 41 are the 2.1 build's own; the 1.6 build does not handle them.
TEST_F(ReliabilityMisuse, IndexAllOnesIsRefusedByEveryCodeThatTakesAnIndex)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    const hostrec::ParamValueRecord value{kAll, FloatWord(0.5f)};
    const hostrec::ElementRefRecord noParam{kAll, 0};
    const hostrec::ElementRefRecord noElement{0, kAll};
    const hostrec::ElementValueRecord setNoParam{kAll, 0, 0.5f};
    const hostrec::ElementValueRecord setNoElement{0, kAll, 0.5f};
    hostrec::RangeRecord range{kAll, -7.0f, -7.0f};
    struct Case
    {
        const char* what;
        std::uint32_t code;
        Word input;
        bool onInstance;
        Word answer21, answer16;
    };
    const Case cases[] = {
        {"name", hostcode::GetParamName, kAll, false, kNull, kNull},
        {"default", hostcode::GetParamDefault, kAll, false, kFailure, kFailure},
        {"type", hostcode::GetParamType, kAll, false, kFailure, kFailure},
        {"element count", hostcode::GetParamElementCount, kAll, false, kFailure, kFailure},
        {"usage", hostcode::GetParamUsage, kAll, false, kFailure, kFailure},
        {"display text", hostcode::GetParamDisplayText, kAll, true, kFailure, kNull},
        {"value", hostcode::GetParamValue, kAll, true, kFailure, FloatWord(0.0f)},
        {"set value", hostcode::SetParamValue, hostrec::FromPointer(&value), true, kFailure, kFailure},
        {"input status", hostcode::GetInputStatus, kAll, true, kFailure, kFailure},
        {"element name", hostcode::GetParamElementName, hostrec::FromPointer(&noParam), false, kNull,
         kFailure},
        {"element name", hostcode::GetParamElementName, hostrec::FromPointer(&noElement), false, kNull,
         kFailure},
        {"element value", hostcode::GetParamElementValue, hostrec::FromPointer(&noParam), false, kFailure,
         kFailure},
        {"element value", hostcode::GetParamElementValue, hostrec::FromPointer(&noElement), false, kFailure,
         kFailure},
        {"set element", hostcode::SetParamElementValue, hostrec::FromPointer(&setNoParam), true, kFailure,
         kFailure},
        {"set element", hostcode::SetParamElementValue, hostrec::FromPointer(&setNoElement), true, kFailure,
         kFailure},
        {"range", hostcode::GetParamRange, hostrec::FromPointer(&range), false, kSuccess, kFailure},
    };
    for (const Case& c : cases) {
        const Word answer = Call(c.code, c.input, c.onInstance ? instance : nullptr);
        EXPECT_EQ(answer, Is21() ? c.answer21 : c.answer16) << c.what << " (code " << c.code << ")";
    }
    if (Is21()) {
        EXPECT_EQ(range.min, 0.0f);
        EXPECT_EQ(range.max, 1.0f);
    }
    // Nothing was changed on the way, and the index is the low half alone.
    for (std::uint32_t index = 0; index < N(); ++index)
        EXPECT_EQ(Call(hostcode::GetParamValue, index, instance), FloatWord(0.0f)) << index;
    EXPECT_EQ(Call(hostcode::GetParamType, 0xFFFFFFFF00000000ull), Word{10});
}

// The frame fills the viewport that the host has set, whatever the sizes of
// the texture, its used part and the instance's own viewport record; pixels
// outside the host's viewport keep what the host drew.
TEST_F(ReliabilityMisuse, TheUsedPartIsStretchedOverTheHostsViewportWhateverTheSizes)
{
    struct Case
    {
        const char* what;
        int targetWidth, targetHeight;
        int x, y, width, height; // the host's GL viewport
        std::uint32_t usedWidth, usedHeight, hardwareWidth, hardwareHeight;
    };
    const Case cases[] = {
        {"equal sizes", 16, 16, 0, 0, 16, 16, 16, 16, 16, 16},
        {"magnified twice", 16, 16, 0, 0, 16, 16, 8, 8, 8, 8},
        {"minified by 1.5", 8, 8, 0, 0, 8, 8, 12, 12, 12, 12},
        {"part of a larger texture, unequal axes", 8, 16, 0, 0, 8, 16, 12, 8, 16, 16},
        {"a sub-viewport of the framebuffer", 16, 16, 4, 2, 8, 8, 8, 8, 8, 8},
    };
    void* instance = NewInstance({0, 0, 64, 64});
    ASSERT_NE(instance, nullptr);
    std::uint32_t seed = 110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testhost::PatternTexture pattern(static_cast<int>(c.hardwareWidth),
                                         static_cast<int>(c.hardwareHeight), ++seed);
        testhost::Framebuffer target(c.targetWidth, c.targetHeight);
        ASSERT_TRUE(target.Complete());
        target.Clear(kBackground);
        testhost::GL().Viewport(c.x, c.y, c.width, c.height);
        EXPECT_EQ(
            DrawFrame(instance, {c.usedWidth, c.usedHeight, c.hardwareWidth, c.hardwareHeight, pattern.name}),
            kSuccess);
        const std::vector<std::uint32_t> inside = Stretched(
            pattern, static_cast<int>(c.usedWidth), static_cast<int>(c.usedHeight), c.width, c.height);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(c.targetWidth) * c.targetHeight,
                                            kBackground);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected[static_cast<std::size_t>(y + c.y) * c.targetWidth + x + c.x] =
                    inside[static_cast<std::size_t>(y) * c.width + x];
        const std::string report =
            testhost::CompareImages(expected, target.Read(), c.targetWidth, c.targetHeight);
        EXPECT_TRUE(report.empty()) << report;
    }
}

// Texture records a host may send that hold no picture. A used part of zero
// width or height draws the edge texels that coordinate 0 samples; texture
// name 0 is GL's default texture, which is incomplete and samples as opaque
// black in both builds.
TEST_F(ReliabilityMisuse, EmptyUsedPartsAndTheDefaultTextureDrawWhatTheySample)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(16, 16, 120);
    constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
    struct Case
    {
        const char* what;
        std::uint32_t width, height;
        bool defaultTexture;
    };
    const Case cases[] = {
        {"no used part", 0, 0, false},
        {"used part of no width", 0, 16, false},
        {"used part of no height", 16, 0, false},
        {"texture name 0", 16, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testhost::Framebuffer target(16, 16);
        target.Clear(kBackground);
        const GLuint name = c.defaultTexture ? 0u : pattern.name;
        EXPECT_EQ(DrawFrame(instance, {c.width, c.height, 16, 16, name}), kSuccess);
        const std::vector<std::uint32_t> expected =
            c.defaultTexture
                ? std::vector<std::uint32_t>(16 * 16, kOpaqueBlack)
                : Stretched(pattern, static_cast<int>(c.width), static_cast<int>(c.height), 16, 16);
        const std::string report = testhost::CompareImages(expected, target.Read(), 16, 16);
        EXPECT_TRUE(report.empty()) << report;
    }
}

} // namespace
