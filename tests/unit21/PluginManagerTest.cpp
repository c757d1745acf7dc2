// The registry: ownership and destruction of parameters, and every query
// over each kind of parameter and over absent numbers.
#include "PluginManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ffgl::PluginManager;

// The pattern is neither kFailureWord nor a float's bits with a zero high half, so an untouched
// word fails every expectation.
constexpr HostValue kPreset = 0xA5A5A5A5A5A5A5A5ull; // must be overwritten whole

// This is global because the destructors it records run after the registry that owned the
// parameters is gone.
std::vector<std::string> gDestroyed;

// A float that notes its destruction, so that the order and the count can
// be checked after the registry is gone.
class NotingParam : public ffgl::ParamFloat
{
public:
    explicit NotingParam(const char* name) : ParamFloat(name, "", 0.0f, 1) {}
    // Name() is read here, before the ParamFloat base is destroyed.
    ~NotingParam() override { gDestroyed.emplace_back(Name()); }
};

// A float that carries another kind's type code without being that kind.
class Impostor : public ffgl::ParamFloat
{
public:
    // This uses the constructor that takes an explicit type code, so the type query reports
    // another kind's code while the object is still a ParamFloat.
    explicit Impostor(ParamType type) : ParamFloat("Impostor", static_cast<std::uint32_t>(type), "", 0.5f, 1)
    {
    }
};

// A new registry has no parameters and no inputs and reports time-aware. Input counts are stored
// verbatim, with no clamping and no check of minimum against maximum.
TEST(PluginManager, StartsEmptyTimeAwareAndStoresInputCountsUnchanged)
{
    PluginManager registry;
    EXPECT_EQ(registry.CountParams(), 0u);
    EXPECT_EQ(registry.MinInputCount(), 0u);
    EXPECT_EQ(registry.MaxInputCount(), 0u);
    EXPECT_TRUE(registry.TimeAware());
    registry.SetMinInputCount(7);
    registry.SetMaxInputCount(0xFFFFFFFFu);
    EXPECT_EQ(registry.MinInputCount(), 7u);
    EXPECT_EQ(registry.MaxInputCount(), 0xFFFFFFFFu);
}

// A null entry still takes a number, so "two" is number 2. Destruction skips the null slot and
// runs in number order.
TEST(PluginManager, DestroysEachParameterOnceInNumberOrderSkippingNullEntries)
{
    {
        PluginManager registry;
        registry.RegisterParam(new NotingParam("zero"));
        registry.RegisterParam(nullptr);
        registry.RegisterParam(new NotingParam("two"));
        registry.RegisterParam(new NotingParam("three"));
        EXPECT_EQ(registry.CountParams(), 4u) << "a null entry takes a number";
        EXPECT_EQ(registry.FindParam(1), nullptr);
        EXPECT_STREQ(registry.FindParam(2)->Name(), "two");
    }
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"zero", "two", "three"}));
}

// One parameter of each kind, a null entry and two impostors.
class Registry : public ::testing::Test
{
protected:
    // The enumerators follow the registration order below. Null is the slot registered as nullptr,
    // and Count (8) is the first number past the end.
    enum Number : std::uint32_t { Float, Option, Buffer, Null, Range, Bool, FakeOption, FakeBuffer, Count };

    Registry()
    {
        registry.RegisterParam(new ffgl::ParamFloat("Level", "level", 0.25f, 1));
        // Default index 1 is "Hard", whose value 1.0 is what Default(Option) expects.
        registry.RegisterParam(new ffgl::ParamOption("Mode", "", {{"Soft", 0.0f}, {"Hard", 1.0f}}, 1));
        // There are four elements with usage Fft, which QueryParamUsage answers as 1.
        registry.RegisterParam(new ffgl::ParamBuffer("Bins", "", BufferUsage::Fft, 4));
        registry.RegisterParam(nullptr);
        registry.RegisterParam(new ffgl::ParamRange("Span", "", 1.0f, -2.0f, 3.0f));
        registry.RegisterParam(new ffgl::ParamBool("On", "", true));
        registry.RegisterParam(new Impostor(ParamType::Option));
        registry.RegisterParam(new Impostor(ParamType::Buffer));
    }

    std::uint32_t Elements(std::uint32_t number) const { return registry.CountParamElements(number); }
    // The word is preset so that a query that writes nothing is caught. The query must also return
    // the caller's own pointer.
    HostValue ElementValue(std::uint32_t number, std::uint32_t element) const
    {
        HostValue word = kPreset;
        EXPECT_EQ(registry.QueryElementValue(number, element, &word), &word);
        return word;
    }
    HostValue Default(std::uint32_t number) const
    {
        HostValue word = kPreset;
        EXPECT_EQ(registry.QueryParamDefault(number, &word), &word);
        return word;
    }

    PluginManager registry;
};

// The absent numbers are the null slot, one past the end, and the largest number. Each query fails
// with null or the failure code, except the range query, which falls back to 0 to 1.
TEST_F(Registry, AbsentNumbersAnswerNullFailureOrTheDefaultRange)
{
    for (std::uint32_t number : {std::uint32_t{Null}, std::uint32_t{Count}, 0xFFFFFFFFu}) {
        EXPECT_EQ(registry.FindParam(number), nullptr) << number;
        EXPECT_EQ(registry.QueryParamName(number), nullptr) << number;
        EXPECT_EQ(Default(number), kFailureWord) << number;
        EXPECT_EQ(registry.QueryParamType(number), HostFailure) << number;
        EXPECT_EQ(Elements(number), HostFailure) << number;
        EXPECT_EQ(registry.QueryParamUsage(number), HostFailure) << number;
        EXPECT_EQ(registry.QueryElementName(number, 0), nullptr) << number;
        EXPECT_EQ(ElementValue(number, 0), kFailureWord) << number;
        EXPECT_EQ(registry.WriteElementValue(number, 0, 1.0f), HostFailure) << number;
        EXPECT_EQ(registry.QueryParamRange(number).min, 0.0f) << number;
        EXPECT_EQ(registry.QueryParamRange(number).max, 1.0f) << number;
    }
}

// The name is the parameter's own string, not a copy. Type codes are 10 for float, 11 for option
// and 12 for buffer, and FakeBuffer reports 12 from the code it was given. A buffer has no single
// default, so its default query gives the failure word.
TEST_F(Registry, NameTypeAndDefaultComeFromTheParameter)
{
    EXPECT_STREQ(registry.QueryParamName(Float), "Level");
    EXPECT_EQ(registry.QueryParamName(Float), registry.FindParam(Float)->Name())
        << "the parameter's own text";
    EXPECT_EQ(registry.QueryParamType(Float), 10u);
    EXPECT_EQ(registry.QueryParamType(Option), 11u);
    EXPECT_EQ(registry.QueryParamType(Buffer), 12u);
    EXPECT_EQ(registry.QueryParamType(FakeBuffer), 12u);
    EXPECT_EQ(Default(Float), HostValue{FloatBits(0.25f)}) << "the high half is zeroed";
    EXPECT_EQ(Default(Option), HostValue{FloatBits(1.0f)});
    EXPECT_EQ(Default(Buffer), kFailureWord) << "a buffer has no one default";
}

// Element count and usage depend on the parameter's real kind, not its type code, so both
// impostors fail. Option answers 2 elements, and Buffer answers 4 elements with usage 1. The
// Option and Buffer element reads are covered by the next two tests.
TEST_F(Registry, ElementQueriesAnswerOnlyForOptionsAndBuffersOfThatKind)
{
    const struct
    {
        std::uint32_t number;
        std::uint32_t elements;
        std::uint32_t usage;
    } cases[] = {
        {Float, HostFailure, HostFailure},
        {Option, 2, HostFailure},
        {Buffer, 4, 1},
        {Range, HostFailure, HostFailure},
        {Bool, HostFailure, HostFailure},
        {FakeOption, HostFailure, HostFailure},
        {FakeBuffer, HostFailure, HostFailure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Elements(c.number), c.elements) << "parameter " << c.number;
        EXPECT_EQ(registry.QueryParamUsage(c.number), c.usage) << "parameter " << c.number;
        if (c.number != Option) {
            EXPECT_EQ(registry.QueryElementName(c.number, 0), nullptr) << "parameter " << c.number;
        }
        if (c.number != Option && c.number != Buffer) {
            EXPECT_EQ(ElementValue(c.number, 0), kFailureWord) << "parameter " << c.number;
            EXPECT_EQ(registry.WriteElementValue(c.number, 0, 1.0f), HostFailure) << "parameter " << c.number;
        }
    }
}

// An option's element value is just the element number as a float, even past its last option:
// element 7 gives 7.0. Writing an option element always fails here.
TEST_F(Registry, AnOptionsElementsAreItsNamesAndNumbers)
{
    EXPECT_STREQ(registry.QueryElementName(Option, 1), "Hard");
    EXPECT_EQ(registry.QueryElementName(Option, 2), nullptr);
    EXPECT_EQ(registry.QueryElementName(Option, 7), nullptr);
    EXPECT_EQ(ElementValue(Option, 7), HostValue{FloatBits(7.0f)}) << "whether or not the option exists";
    EXPECT_EQ(ElementValue(Option, 0), HostValue{FloatBits(0.0f)});
    EXPECT_EQ(registry.WriteElementValue(Option, 0, 1.0f), HostFailure);
}

// With four elements, element 3 is the last writable one and element 4 fails both ways. Elements
// never written read as 0.0.
TEST_F(Registry, ABuffersElementsAreWrittenAndReadWithinItsLength)
{
    EXPECT_EQ(registry.WriteElementValue(Buffer, 3, -4.5f), HostSuccess);
    EXPECT_EQ(registry.WriteElementValue(Buffer, 4, 1.0f), HostFailure);
    EXPECT_EQ(ElementValue(Buffer, 3), HostValue{FloatBits(-4.5f)});
    EXPECT_EQ(ElementValue(Buffer, 0), HostValue{FloatBits(0.0f)});
    EXPECT_EQ(ElementValue(Buffer, 4), kFailureWord);
}

// Only a Range parameter has bounds of its own; every other kind reports 0 to 1.
TEST_F(Registry, TheRangeIsTheRangeKindsBoundsAndZeroOneForAnyOther)
{
    for (std::uint32_t number : {Float, Option, Buffer, Bool, FakeOption}) {
        EXPECT_EQ(registry.QueryParamRange(number).min, 0.0f) << number;
        EXPECT_EQ(registry.QueryParamRange(number).max, 1.0f) << number;
    }
    EXPECT_EQ(registry.QueryParamRange(Range).min, -2.0f);
    EXPECT_EQ(registry.QueryParamRange(Range).max, 3.0f);
}

} // namespace
