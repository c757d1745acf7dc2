// The parameter objects: the float parameter's default, value, host words
// and shared display text, and the members of the other kinds.
#include "ParamKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr HostValue kHighGarbage = 0xA5A5A5A500000000ull;

TEST(ParamFloat, TheDefaultIsClampedToZeroOneAndIsTheStartingValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {
        {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {-0.0f, -0.0f},
    };
    for (const auto& c : cases) {
        ffgl::ParamFloat param("P", "", c[0], 1);
        EXPECT_EQ(FloatBits(param.DefaultValue()), FloatBits(c[1])) << "default " << c[0];
        EXPECT_EQ(FloatBits(param.CurrentValue()), FloatBits(c[1])) << "default " << c[0];
    }
    ffgl::ParamFloat notANumber("P", "", nan, 1);
    EXPECT_TRUE(std::isnan(notANumber.DefaultValue()));
    EXPECT_TRUE(std::isnan(notANumber.CurrentValue()));
}

TEST(ParamFloat, IsMadeWithCopiedTextsAndNoUniformLocation)
{
    std::string name = "Param 01";
    std::string uniform = "knob";
    ffgl::ParamFloat param(name.c_str(), uniform.c_str(), 0.0f, 3);
    name[0] = 'X';
    uniform[0] = 'X';
    EXPECT_STREQ(param.Name(), "Param 01");
    EXPECT_STREQ(param.UniformName(), "knob");
    EXPECT_EQ(param.TypeCode(), static_cast<std::uint32_t>(ParamType::Float));
    EXPECT_EQ(param.UniformLocation(), -1);
    EXPECT_TRUE(param.hsvToRgb);
    EXPECT_EQ(param.componentCount, 3u);
    param.SetUniformLocation(7);
    EXPECT_EQ(param.UniformLocation(), 7);
}

TEST(ParamFloat, AssignHostValueTakesTheLowHalfUncheckedAndAnswersSuccess)
{
    ffgl::ParamFloat param("P", "", 0.5f, 1);
    EXPECT_EQ(param.AssignHostValue(kHighGarbage | FloatBits(2.0f)), HostSuccess);
    EXPECT_EQ(param.CurrentValue(), 2.0f);
    EXPECT_STREQ(param.DisplayText(), "2.000000");
    EXPECT_EQ(param.AssignHostValue(FloatBits(-std::numeric_limits<float>::infinity())), HostSuccess);
    EXPECT_EQ(param.CurrentValue(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(param.DefaultValue(), 0.5f) << "only the value changes";
    param.ResetToDefault();
    EXPECT_EQ(param.CurrentValue(), 0.5f);
}

TEST(ParamFloat, HostValueWritersReplaceOnlyTheLowHalf)
{
    ffgl::ParamFloat param("P", "", 0.25f, 1);
    param.AssignValue(0.75f);
    HostValue word = kHighGarbage | 0x12345678u;
    EXPECT_EQ(param.DefaultAsHostValue(&word), &word);
    EXPECT_EQ(word, kHighGarbage | FloatBits(0.25f));
    EXPECT_EQ(param.ValueAsHostValue(&word), &word);
    EXPECT_EQ(word, kHighGarbage | FloatBits(0.75f));
}

TEST(ParamFloat, DisplayTextIsPercentFOfTheUnclampedValue)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.000000"},
        {0.5f, "0.500000"},
        {1.0f, "1.000000"},
        {-0.25f, "-0.250000"},
        {2.5f, "2.500000"},
        {1e-7f, "0.000000"},
        {1e20f, "100000002004087734272.000000"},
    };
    ffgl::ParamFloat param("P", "", 0.0f, 1);
    for (const auto& c : cases) {
        param.AssignValue(c.value);
        const char* shown = param.DisplayText();
        EXPECT_STREQ(shown, c.text) << "value " << c.value;
        EXPECT_EQ(shown, gDisplayText.c_str()) << "value " << c.value;
    }
}

TEST(ParamFloat, AllFloatParametersShareOneDisplayText)
{
    ffgl::ParamFloat first("First", "", 0.25f, 1);
    ffgl::ParamFloat second("Second", "", 0.75f, 1);
    const char* kept = first.DisplayText();
    EXPECT_STREQ(kept, "0.250000");
    second.DisplayText();
    EXPECT_STREQ(kept, "0.750000") << "the next display text replaces the kept one";
}

// A kind that shows twice its stored value and stores half of what it is
// given: the host-facing operations must go through the virtual accessors.
class DoublingParam : public ffgl::ParamFloat
{
public:
    DoublingParam() : ParamFloat("Doubling", "", 0.25f, 1) {}
    float DefaultValue() const override { return 2.0f * ParamFloat::DefaultValue(); }
    float CurrentValue() const override { return 2.0f * ParamFloat::CurrentValue(); }
    void AssignValue(float newValue) override { ParamFloat::AssignValue(newValue / 2.0f); }
};

TEST(ParamFloat, HostFacingOperationsReachTheValueThroughTheKindsOwnAccessors)
{
    DoublingParam param;
    HostValue word = 0;
    EXPECT_EQ(*param.DefaultAsHostValue(&word), HostValue{FloatBits(0.5f)});
    EXPECT_EQ(*param.ValueAsHostValue(&word), HostValue{FloatBits(0.5f)});
    EXPECT_STREQ(param.DisplayText(), "0.500000");
    param.AssignHostValue(FloatBits(3.0f));
    EXPECT_EQ(param.CurrentValue(), 3.0f);
    param.ResetToDefault(); // assigns DefaultValue() (0.5), stored halved
    EXPECT_EQ(param.CurrentValue(), 0.5f);
}

TEST(ParamInteger, RoundsHalvesAwayFromZeroAndSaturates)
{
    const struct
    {
        float value;
        std::int32_t rounded;
    } cases[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {2.49f, 2},
        {-0.5f, -1},
        {0.0f, 0},
        {2147483520.0f, 2147483520},
        {1e10f, std::numeric_limits<std::int32_t>::max()},
        {-2147483648.0f, std::numeric_limits<std::int32_t>::min()},
        {-1e10f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    ffgl::ParamInteger param("Steps", "", 0.0f);
    EXPECT_EQ(param.TypeCode(), static_cast<std::uint32_t>(ParamType::Integer));
    for (const auto& c : cases) {
        param.AssignValue(c.value);
        EXPECT_EQ(param.RoundedValue(), c.rounded) << "value " << c.value;
    }
}

TEST(ParamKinds, CarryTheMembersThatTheQueriesRead)
{
    ffgl::ParamOption option("Mode", "", {{"Soft", 0.0f}, {"Hard", 1.0f}, {"Wild", 2.0f}}, 2);
    EXPECT_EQ(option.TypeCode(), static_cast<std::uint32_t>(ParamType::Option));
    EXPECT_EQ(option.OptionCount(), 3u);
    ASSERT_NE(option.OptionAt(2), nullptr);
    EXPECT_EQ(option.OptionAt(2)->name, "Wild");
    EXPECT_EQ(option.OptionAt(3), nullptr);
    EXPECT_EQ(option.OptionAt(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(option.CurrentValue(), 2.0f) << "an option's default is its number, not clamped";

    ffgl::ParamRange range("Span", "", 5.0f, -10.0f, 10.0f);
    EXPECT_EQ(range.Bounds().min, -10.0f);
    EXPECT_EQ(range.Bounds().max, 10.0f);
    EXPECT_EQ(range.CurrentValue(), 5.0f);

    ffgl::ParamBuffer buffer("Bins", "", BufferUsage::Fft, 4);
    EXPECT_EQ(buffer.TypeCode(), static_cast<std::uint32_t>(ParamType::Buffer));
    EXPECT_EQ(buffer.Usage(), static_cast<std::uint32_t>(BufferUsage::Fft));
    EXPECT_EQ(buffer.elements, std::vector<float>(4, 0.0f));
    HostValue word = kFailureWord;
    EXPECT_EQ(*buffer.ValueAsHostValue(&word), kFailureWord) << "a buffer has no one value";
    EXPECT_EQ(buffer.AssignHostValue(FloatBits(1.0f)), HostFailure);

    ffglqs::ParamTrigger trigger("Go", "");
    EXPECT_EQ(trigger.TypeCode(), static_cast<std::uint32_t>(ParamType::Trigger));
    EXPECT_FALSE(trigger.BoolValue());
    trigger.SetTriggered(true);
    EXPECT_TRUE(trigger.BoolValue());
    trigger.SetTriggered(false);
    EXPECT_FALSE(trigger.BoolValue());

    ffgl::ParamBool flag("On", "", true);
    EXPECT_EQ(flag.TypeCode(), static_cast<std::uint32_t>(ParamType::Bool));
    EXPECT_TRUE(flag.BoolValue());
}

} // namespace
