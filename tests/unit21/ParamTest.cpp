// The parameter objects: the float parameter's default, value, host words
// and shared display text, and the other kinds as a host meets them.
#include "OpenEffect.h"

#include "ParamKinds.h"
#include "PluginBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The high 32 bits are set and the low 32 are zero, so OR-ing in a float's bits gives a host word
// whose high half must be ignored on read and kept on write.
constexpr HostValue kHighGarbage = 0xA5A5A5A500000000ull;

// Defaults outside 0..1 are clamped into it and become the starting value. -0.0 keeps its sign and
// NaN is not clamped, so both stay as given.
TEST(ParamFloat, TheDefaultIsClampedToZeroOneAndIsTheStartingValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {
        {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {-0.0f, -0.0f},
    };
    for (const auto& c : cases) {
        ffgl::ParamFloat param("P", "", c[0], 1);
        // Comparing bit patterns tells -0.0 from 0.0, which a float EXPECT_EQ would treat as
        // equal.
        EXPECT_EQ(FloatBits(param.DefaultValue()), FloatBits(c[1])) << "default " << c[0];
        EXPECT_EQ(FloatBits(param.CurrentValue()), FloatBits(c[1])) << "default " << c[0];
    }
    ffgl::ParamFloat notANumber("P", "", nan, 1);
    EXPECT_TRUE(std::isnan(notANumber.DefaultValue()));
    EXPECT_TRUE(std::isnan(notANumber.CurrentValue()));
}

// The caller's texts may change or go once the parameter is made: the host
// still reads the name given and the source still declares the uniform given.
TEST(ParamFloat, TheHostAndTheSourceSeeCopiesOfTheTextsGiven)
{
    OpenEffect effect;
    {
        std::string name = "Param 01";
        std::string uniform = "knob";
        // Both strings end at the closing brace below, so the parameter must not keep the pointers
        // passed here.
        effect.Add(new ffgl::ParamFloat(name.c_str(), uniform.c_str(), 0.0f, 1));
        // The new text is longer, so the string probably moves to new storage and frees the old
        // buffer; a kept pointer would then read freed memory.
        name.assign("Changed by the caller, and long enough to move");
        uniform.assign("changed by the caller, and long enough to move");
    }
    EXPECT_STREQ(effect.QueryParamName(0), "Param 01");
    EXPECT_EQ(effect.QueryParamType(0), static_cast<std::uint32_t>(ParamType::Float));
    // With an empty body, the source is just the header plus one declaration. That declaration is
    // named by the uniform text, while QueryParamName above reports the display name.
    EXPECT_EQ(effect.BuildFragmentSource(""), effect.fragmentHeader + "uniform float knob;\n");
}

TEST(ParamFloat, AssignHostValueTakesTheLowHalfUncheckedAndAnswersSuccess)
{
    ffgl::ParamFloat param("P", "", 0.5f, 1);
    // A value of 2.0, outside 0..1, is taken as is, unlike the constructor's default, which is
    // clamped.
    EXPECT_EQ(param.AssignHostValue(kHighGarbage | FloatBits(2.0f)), HostSuccess);
    EXPECT_EQ(param.CurrentValue(), 2.0f);
    EXPECT_STREQ(param.DisplayText(), "2.000000");
    EXPECT_EQ(param.AssignHostValue(FloatBits(-std::numeric_limits<float>::infinity())), HostSuccess);
    EXPECT_EQ(param.CurrentValue(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(param.DefaultValue(), 0.5f) << "only the value changes";
    // Resetting goes back to the clamped default 0.5, not to the last host value.
    param.ResetToDefault();
    EXPECT_EQ(param.CurrentValue(), 0.5f);
}

TEST(ParamFloat, HostValueWritersReplaceOnlyTheLowHalf)
{
    ffgl::ParamFloat param("P", "", 0.25f, 1);
    param.AssignValue(0.75f);
    // The low half is preset to unrelated bits so the test can see them overwritten, while the
    // high half must survive.
    HostValue word = kHighGarbage | 0x12345678u;
    // Each writer returns the same pointer it was given, which lets a caller dereference the
    // result directly.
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
        // The returned pointer is the buffer of the one global gDisplayText string, not storage
        // inside the parameter.
        EXPECT_EQ(shown, gDisplayText.c_str()) << "value " << c.value;
    }
}

TEST(ParamFloat, AllFloatParametersShareOneDisplayText)
{
    ffgl::ParamFloat first("First", "", 0.25f, 1);
    ffgl::ParamFloat second("Second", "", 0.75f, 1);
    // The pointer is kept across another parameter's DisplayText call, so a caller must copy the
    // text before any later call.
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
    // The stored default is 0.25, so DefaultValue reports 0.5.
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
    // 3.0 goes through the overridden AssignValue and is stored as 1.5; CurrentValue doubles it
    // back to 3.0.
    param.AssignHostValue(FloatBits(3.0f));
    EXPECT_EQ(param.CurrentValue(), 3.0f);
    param.ResetToDefault(); // assigns DefaultValue() (0.5), stored halved
    EXPECT_EQ(param.CurrentValue(), 0.5f);
}

// 2147483520 is the largest float below 2^31, so it converts exactly. 1e10 and -1e10 clamp to the
// int32 limits, -2^31 is exact, and NaN gives 0.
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
    // There is no component count here; the type code alone marks this parameter as an integer.
    ffgl::ParamInteger param("Steps", "", 0.0f);
    EXPECT_EQ(param.TypeCode(), static_cast<std::uint32_t>(ParamType::Integer));
    for (const auto& c : cases) {
        param.AssignValue(c.value);
        EXPECT_EQ(param.RoundedValue(), c.rounded) << "value " << c.value;
    }
}

// The other kinds as a host meets them: through the registry's queries and
// the instance's value operations, each word preset as plugMain presets it.
class KindsOnAnInstance : public ::testing::Test
{
protected:
    // The numbers follow the registration order in the constructor, so Option is parameter 0 and
    // Bool is parameter 4.
    enum Number : std::uint32_t { Option, Range, Buffer, Trigger, Bool };

    KindsOnAnInstance()
    {
        // The default 2 picks "Wild", the third element. It is stored as the float 2.0 with no
        // 0..1 clamp.
        instance.RegisterParam(
            new ffgl::ParamOption("Mode", "", {{"Soft", 0.0f}, {"Hard", 1.0f}, {"Wild", 2.0f}}, 2));
        instance.RegisterParam(new ffgl::ParamRange("Span", "", 5.0f, -10.0f, 10.0f));
        instance.RegisterParam(new ffgl::ParamBuffer("Bins", "", BufferUsage::Fft, 4));
        instance.RegisterParam(new ffglqs::ParamTrigger("Go", ""));
        instance.RegisterParam(new ffgl::ParamBool("On", "", true));
    }

    HostValue Default(std::uint32_t number) const
    {
        // The word is preset to kFailureWord and returned as it stands. A query that leaves the
        // word alone therefore reads back as failure, which the buffer test relies on.
        HostValue word = kFailureWord;
        return *instance.QueryParamDefault(number, &word);
    }
    HostValue Value(std::uint32_t number)
    {
        HostValue word = kFailureWord;
        return *instance.ReadParamValue(&word, number);
    }
    std::string Shown(std::uint32_t number)
    {
        // The display text arrives as a host word carrying a pointer and is turned back into a C
        // string here.
        return static_cast<const char*>(PointerFromHostValue(instance.ParamDisplayText(number)));
    }

    ffgl::PluginBase instance;
};

TEST_F(KindsOnAnInstance, AnOptionStartsAtItsUnclampedNumberAndNamesItsElements)
{
    EXPECT_EQ(instance.QueryParamType(Option), static_cast<std::uint32_t>(ParamType::Option));
    EXPECT_EQ(Default(Option), HostValue{FloatBits(2.0f)})
        << "an option's default is its number, not clamped";
    EXPECT_EQ(Value(Option), HostValue{FloatBits(2.0f)});
    EXPECT_EQ(instance.CountParamElements(Option), 3u);
    EXPECT_STREQ(instance.QueryElementName(Option, 2), "Wild");
    // Element 3 is one past the last of the three elements, and 0xFFFFFFFF is far out of range;
    // both give null instead of a name.
    EXPECT_EQ(instance.QueryElementName(Option, 3), nullptr);
    EXPECT_EQ(instance.QueryElementName(Option, 0xFFFFFFFFu), nullptr);
}

TEST_F(KindsOnAnInstance, ARangeReportsItsBoundsAndKeepsADefaultOutsideZeroOne)
{
    // The range reports its own bounds, and its default 5 stays outside 0..1, unlike a plain
    // float's default.
    EXPECT_EQ(instance.QueryParamRange(Range).min, -10.0f);
    EXPECT_EQ(instance.QueryParamRange(Range).max, 10.0f);
    EXPECT_EQ(Default(Range), HostValue{FloatBits(5.0f)});
    EXPECT_EQ(Value(Range), HostValue{FloatBits(5.0f)});
    EXPECT_EQ(Shown(Range), "5.000000");
}

TEST_F(KindsOnAnInstance, ABufferHasZeroedElementsAndNoOneValue)
{
    EXPECT_EQ(instance.QueryParamType(Buffer), static_cast<std::uint32_t>(ParamType::Buffer));
    EXPECT_EQ(instance.QueryParamUsage(Buffer), static_cast<std::uint32_t>(BufferUsage::Fft));
    ASSERT_EQ(instance.CountParamElements(Buffer), 4u);
    for (std::uint32_t element = 0; element < 4; ++element) {
        HostValue word = kFailureWord;
        EXPECT_EQ(*instance.QueryElementValue(Buffer, element, &word), HostValue{FloatBits(0.0f)}) << element;
    }
    // The value query does not write the word, so the preset kFailureWord comes back unchanged.
    EXPECT_EQ(Value(Buffer), kFailureWord) << "a buffer has no one value";
    EXPECT_EQ(instance.ApplyParamValue(Buffer, FloatBits(1.0f)), HostFailure);
    // A buffer has no single value to show, so its display text is empty.
    EXPECT_EQ(Shown(Buffer), "");
}

TEST_F(KindsOnAnInstance, ATriggerStartsOffAndABoolAtItsDefault)
{
    EXPECT_EQ(instance.QueryParamType(Trigger), static_cast<std::uint32_t>(ParamType::Trigger));
    EXPECT_EQ(Value(Trigger), HostValue{FloatBits(0.0f)});
    // A trigger accepts 1.0 and reads it back, even though it started at 0.
    EXPECT_EQ(instance.ApplyParamValue(Trigger, FloatBits(1.0f)), HostSuccess);
    EXPECT_EQ(Value(Trigger), HostValue{FloatBits(1.0f)});
    EXPECT_EQ(instance.QueryParamType(Bool), static_cast<std::uint32_t>(ParamType::Bool));
    EXPECT_EQ(Default(Bool), HostValue{FloatBits(1.0f)});
    EXPECT_EQ(Value(Bool), HostValue{FloatBits(1.0f)});
}

} // namespace
