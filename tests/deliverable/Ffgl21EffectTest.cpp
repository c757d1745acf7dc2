// The effect as a host sees it: N float parameters named "Param 01" onwards,
// values that are stored unchanged, and exactly one input.
#include "Ffgl21FrameHost.h"

namespace {

using namespace ffgl21;

// Ffgl21Host unchanged: each case runs with a current core 4.1 context and the library under test
// loaded.
class Ffgl21Effect : public Ffgl21Host
{
};

// A null answer becomes "(null)", so a missing name fails the string comparison instead of
// dereferencing null.
std::string Text(hostrec::Word answer)
{
    const char* text = hostrec::ToPointer<const char>(answer);
    return text != nullptr ? text : "(null)";
}

TEST_F(Ffgl21Effect, PublishesNFloatParametersNamedParam01Onwards)
{
    const std::uint32_t count = testhost::Target().paramCount;
    ASSERT_EQ(library.Call(GetParamCount), count);
    for (std::uint32_t index = 0; index < count; ++index) {
        // Names count from 1, so index 0 must be "Param 01".
        const std::string name = ParamName(index + 1);
        EXPECT_EQ(Text(library.Call(GetParamName, index)), name);
        EXPECT_EQ(library.Call(GetParamType, index), 10u) << name;
        EXPECT_EQ(library.Call(GetParamDefault, index), FloatBits(0.0f)) << name;
        // The range starts at -5 in both bounds, so the call has to write min and max for the 0
        // and 1 checks to pass.
        hostrec::RangeRecord range{index, -5.0f, -5.0f};
        EXPECT_EQ(library.Call(GetParamRange, &range), hostrec::kSuccess) << name;
        EXPECT_EQ(range.min, 0.0f) << name;
        EXPECT_EQ(range.max, 1.0f) << name;
    }
    // Past the last parameter the name answer is 0, a null pointer, while the type answer is the
    // failure word.
    EXPECT_EQ(library.Call(GetParamName, count), 0u) << "no parameter N";
    EXPECT_EQ(library.Call(GetParamType, count), hostrec::kFailure);
}

TEST_F(Ffgl21Effect, AnInstanceStartsAtZeroAndStoresEveryValueUnchanged)
{
    const Instance instance(library, 16, 16);
    ASSERT_TRUE(instance);
    const std::uint32_t count = testhost::Target().paramCount;
    for (std::uint32_t index = 0; index < count; ++index) {
        // Display text is the value printed with six decimals.
        EXPECT_EQ(instance.DisplayText(index), "0.000000") << ParamName(index + 1);
        EXPECT_EQ(instance.Value(index), FloatBits(0.0f)) << ParamName(index + 1);
    }
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {{0.5f, "0.500000"}, {7.0f, "7.000000"}, {-1.0f, "-1.000000"}};
    for (const Case& c : cases) {
        const std::uint32_t last = count - 1;
        EXPECT_EQ(instance.SetValue(last, FloatBits(c.value)), hostrec::kSuccess);
        EXPECT_EQ(instance.Value(last), FloatBits(c.value)) << c.text;
        EXPECT_EQ(instance.DisplayText(last), c.text);
        EXPECT_EQ(instance.Value(0), FloatBits(0.0f)) << "the other parameters keep their values";
    }
    // Setting an instance's value must leave the library's default unchanged.
    EXPECT_EQ(library.Call(GetParamDefault, count - 1), FloatBits(0.0f))
        << "the prototype is not the instance";
}

TEST_F(Ffgl21Effect, TakesExactlyOneInput)
{
    EXPECT_EQ(library.Call(GetCapability, 10), 1u) << "minimum inputs";
    EXPECT_EQ(library.Call(GetCapability, 11), 1u) << "maximum inputs";
    const Instance instance(library, 16, 16);
    ASSERT_TRUE(instance);
    // Input 0 answers 1 and input 1, which does not exist, answers the failure word.
    EXPECT_EQ(library.Call(GetInputStatus, hostrec::Word{0}, instance.Handle()), 1u);
    EXPECT_EQ(library.Call(GetInputStatus, hostrec::Word{1}, instance.Handle()), hostrec::kFailure);
}

} // namespace
