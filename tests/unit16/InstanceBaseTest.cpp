// The instance base: its default operations, input status and display texts.
#include "FreeFrameGLPlugin.h"
#include "PluginMain.h"
#include "QvorKnobscatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace {

// A base made directly, not through the host entry, has no selfPointer and is unattached; the
// lifecycle, attach and viewport bodies answer 0, setters, frames and time answer HostFailure, and
// the default text pointer equals the all-ones word.
TEST(InstanceBase, DefaultBodiesAnswerTheirFixedValues)
{
    CFreeFrameGLPlugin base;
    const Viewport viewport{0, 0, 16, 16};
    EXPECT_FALSE(base.attached);
    EXPECT_EQ(base.selfPointer, nullptr);
    EXPECT_EQ(base.StartGL(&viewport), 0u);
    EXPECT_EQ(base.StopGL(), 0u);
    EXPECT_EQ(base.SetFloatParam(0, 0.5f), HostFailure);
    EXPECT_EQ(base.SetTextParam(0, nullptr), HostFailure);
    EXPECT_EQ(base.GetFloatParam(0), 0.0f);
    EXPECT_EQ(HostValueFromPointer(base.GetTextParam(0)), kAllOnesWord);
    EXPECT_EQ(base.RenderFrame(nullptr), HostFailure);
    EXPECT_EQ(base.UpdateTime(1.5), HostFailure);
    EXPECT_EQ(base.ExtraInfoText(), nullptr);
    EXPECT_EQ(base.Attach(), 0u);
    EXPECT_EQ(base.Detach(), 0u);
    EXPECT_EQ(base.ChangeViewport(nullptr), 0u);
}

// InputStatus answers 1 only when the index is below maxInputCount as an unsigned value: with a
// maximum of 1, index 0 answers 1 and index 1 fails.
TEST(InstanceBase, InputStatusComparesUnsignedWithMaxInputCount)
{
    struct Case
    {
        std::int32_t maxInputs;
        std::uint32_t index;
        std::uint32_t answer;
    };
    const Case cases[] = {
        {1, 0, 1u},
        {1, 1, HostFailure},
        {1, 0xFFFFFFFFu, HostFailure},
        {0, 0, HostFailure},
        {0, 0xFFFFFFFFu, HostFailure},
        {-1, 5, 1u}, // a negative count compares as a large unsigned one
    };
    for (const Case& c : cases) {
        CFreeFrameGLPlugin base;
        base.SetMaxInputCount(c.maxInputs);
        EXPECT_EQ(base.InputStatus(c.index), c.answer) << "max " << c.maxInputs << ", index " << c.index;
    }
}

class DisplayText : public ::testing::Test
{
protected:
    // Made by the effect's own factory, with selfPointer set the way the host entry sets it on its
    // instances.
    void SetUp() override
    {
        CFreeFrameGLPlugin* made = nullptr;
        ASSERT_EQ(CreateQvorKnobscatter(&made), 0u);
        effect.reset(made);
        effect->selfPointer = effect.get();
    }
    std::unique_ptr<CFreeFrameGLPlugin> effect;
};

TEST_F(DisplayText, FormatsTheCurrentValueWithSixDecimals)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.000000"},
        {0.5f, "0.500000"},
        {5.0f, "5.000000"},
        {-0.25f, "-0.250000"},
        {-FLT_MAX, "-340282346638528859811704183484516925440.000000"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(effect->SetFloatParam(2, c.value), 0u);
        const char* text = effect->ParamDisplayText(2);
        // Every text is written into the one gDisplayText buffer, so the pointer itself is checked
        // before its contents.
        ASSERT_EQ(text, gDisplayText) << c.text;
        EXPECT_STREQ(text, c.text);
    }
}

// A second query overwrites the first text in the shared buffer, so a caller must copy a text
// before asking for another.
TEST_F(DisplayText, TwoQueriesShareOneBuffer)
{
    effect->SetFloatParam(0, 0.25f);
    effect->SetFloatParam(1, 0.75f);
    const char* first = effect->ParamDisplayText(0);
    const std::string firstText = first;
    const char* second = effect->ParamDisplayText(1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstText, "0.250000");
    EXPECT_STREQ(first, "0.750000"); // the first text is gone
}

// The effect's parameters run from 0 to 15, so 16 is the first absent index.
TEST_F(DisplayText, AbsentIndexAnswersNull)
{
    for (std::uint32_t index : {16u, 17u, 0xFFFFFFFFu})
        EXPECT_EQ(effect->ParamDisplayText(index), nullptr) << index;
}

// Two effects set up as the host entry sets up its instances, driven through
// plugMain's instance codes: every display text shows the value of its own
// instance and parameter.
TEST(InstanceBaseDisplayText, EachInstanceAndParameterShowsItsOwnValue)
{
    // Instance k, parameter i holds (k*16+i+1)*0.25; instance 1, parameter 3 gives 20*0.25 = 5.0,
    // which std::to_string writes as "5.000000", the same six decimals.
    constexpr std::uint32_t kParams = 16;
    std::unique_ptr<CFreeFrameGLPlugin> instances[2];
    for (auto& instance : instances) {
        CFreeFrameGLPlugin* made = nullptr;
        ASSERT_EQ(CreateQvorKnobscatter(&made), 0u);
        instance.reset(made);
        made->selfPointer = made;
    }
    // Distinct quarters, exact in a float and in six decimals.
    const auto value = [](std::size_t instance, std::uint32_t index) {
        return static_cast<float>(instance * kParams + index + 1) * 0.25f;
    };
    for (std::size_t k = 0; k < 2; ++k) {
        for (std::uint32_t i = 0; i < kParams; ++i) {
            // The float's bits go in the low half of the value, where SetParamValue reads a float.
            const ParamValueInput input{i, HostValueFromU32(FloatBits(value(k, i)))};
            ASSERT_EQ(plugMain(HostCodes::SetParamValue, HostValueFromPointer(&input), instances[k].get()),
                      HostValue{0});
        }
    }
    for (std::size_t k = 0; k < 2; ++k) {
        for (std::uint32_t i = 0; i < kParams; ++i) {
            // Each text is compared before the next query, since every query reuses the same
            // buffer.
            const HostValue text = plugMain(HostCodes::GetParamDisplayText, i, instances[k].get());
            ASSERT_NE(PointerFromHostValue(text), nullptr);
            EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(text)),
                         std::to_string(value(k, i)).c_str())
                << "instance " << k << ", parameter " << i;
        }
    }
    plugMain(HostCodes::DestroyPrototype, 0, nullptr); // made on demand by SetParamValue
}

// ParamDisplayText answers without selfPointer having been set.
TEST(InstanceBaseDisplayText, WorksWithoutSelfPointer)
{
    CFreeFrameGLPlugin* made = nullptr;
    ASSERT_EQ(CreateQvorKnobscatter(&made), 0u);
    std::unique_ptr<CFreeFrameGLPlugin> effect(made);
    effect->SetFloatParam(0, 0.5f);
    EXPECT_STREQ(effect->ParamDisplayText(0), "0.500000");
}

} // namespace
