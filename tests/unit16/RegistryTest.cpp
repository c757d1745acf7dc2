// The parameter registry: what each entry stores and how lookups answer.
#include "FFGLPluginManager.h"

#include "Allocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Exactly 16 bytes from the pointer, past any terminator, so the whole name field is compared,
// zeros included.
std::string Field(const char* name)
{
    return std::string(name, 16);
}

// A value above 1, infinity included, becomes 1 and one below 0 becomes 0; NaN fails both
// comparisons and stays, and -0.0 is not below 0, so its sign bit stays.
TEST(Registry, DefaultIsClampedByTwoComparisonsKeepingNaNAndNegativeZero)
{
    struct Case
    {
        float given;
        std::uint32_t storedBits;
    };
    const Case cases[] = {
        {1.5f, 0x3F800000u},                                    // 1.0
        {-0.25f, 0x00000000u},                                  // 0.0
        {0.5f, 0x3F000000u},                                    // unchanged
        {std::numeric_limits<float>::infinity(), 0x3F800000u},  // 1.0
        {std::numeric_limits<float>::quiet_NaN(), 0x7FC00000u}, // NaN kept
        {-0.0f, 0x80000000u},                                   // negative zero kept
    };
    for (const Case& c : cases) {
        CFFGLPluginManager registry;
        registry.RegisterParam(0, "P", c.given);
        // The stored float's bits come back in the low half of the HostValue.
        const HostValue answer = registry.QueryParamDefault(0);
        EXPECT_EQ(answer, HostValue{c.storedBits}) << "default " << c.given;
    }
}

// A shorter name is zero-filled to 16 bytes, a 16-character name fills the field with no
// terminator, and a longer one is cut to its first 16.
TEST(Registry, NameFieldHoldsSixteenBytesZeroFilledAndCut)
{
    struct Case
    {
        const char* name;
        std::string field;
    };
    const Case cases[] = {
        {"Param 01", std::string("Param 01") + std::string(8, '\0')},
        {"", std::string(16, '\0')},
        {"exactly16chars!!", "exactly16chars!!"},     // no terminator
        {"twenty characters!!!", "twenty character"}, // first 16 kept
    };
    for (const Case& c : cases) {
        CFFGLPluginManager registry;
        registry.RegisterParam(0, c.name, 0.0f);
        const char* field = registry.QueryParamName(0);
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(Field(field), c.field) << "name \"" << c.name << "\"";
    }
}

// Every entry stays reachable in the order given, whatever the order of
// the indices, and the lookups stop after the last one.
TEST(Registry, EntriesAreFloatsWithOneElementAndPlainUsageEachFoundByItsIndex)
{
    struct Entry
    {
        std::uint32_t index;
        const char* name;
        float value;
        std::uint32_t defaultBits;
    };
    const Entry entries[] = {
        {0, "a", 0.0f, 0x00000000u}, {1, "b", 0.75f, 0x3F400000u}, {5, "f", 0.25f, 0x3E800000u},
        {2, "c", 1.0f, 0x3F800000u}, {4, "e", 0.5f, 0x3F000000u},
    };
    CFFGLPluginManager registry;
    for (const Entry& e : entries)
        registry.RegisterParam(e.index, e.name, e.value);
    // paramCount counts registrations, not the highest index plus one: indices up to 5 give 5.
    EXPECT_EQ(registry.paramCount, 5u);
    for (const Entry& e : entries) {
        EXPECT_STREQ(registry.QueryParamName(e.index), e.name) << e.index;
        EXPECT_EQ(registry.QueryParamDefault(e.index), HostValue{e.defaultBits}) << e.index;
        // Every registered entry has type 10, one element and usage 0.
        EXPECT_EQ(registry.QueryParamType(e.index), 10u) << e.index;
        EXPECT_EQ(registry.CountParamElements(e.index), 1u) << e.index;
        EXPECT_EQ(registry.QueryParamUsage(e.index), 0u) << e.index;
    }
    // 3 is a gap between indices and 6 lies past the largest.
    for (std::uint32_t absent : {3u, 6u})
        EXPECT_EQ(registry.QueryParamName(absent), nullptr) << absent;
}

// A duplicate index is counted again, but lookups stop at the first entry in registration order.
TEST(Registry, AnIndexRegisteredTwiceCountsTwiceAndAnswersFromTheFirst)
{
    CFFGLPluginManager registry;
    registry.RegisterParam(3, "first", 0.25f);
    registry.RegisterParam(3, "second", 0.5f);
    EXPECT_EQ(registry.paramCount, 2u);
    EXPECT_STREQ(registry.QueryParamName(3), "first");
    EXPECT_EQ(registry.QueryParamDefault(3), HostValue{0x3E800000u});
}

TEST(Registry, AbsentIndicesAnswerTheirAbsentValues)
{
    CFFGLPluginManager empty;
    CFFGLPluginManager filled;
    filled.RegisterParam(0, "a", 0.0f);
    filled.RegisterParam(2, "c", 0.0f);
    struct Case
    {
        const CFFGLPluginManager* registry;
        std::uint32_t index;
    };
    // An empty registry, a gap, an index past the end and the largest index all give the same
    // absent answers.
    const Case cases[] = {{&empty, 0}, {&filled, 1}, {&filled, 3}, {&filled, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + (c.registry == &empty ? " (empty)" : ""));
        EXPECT_EQ(c.registry->QueryParamName(c.index), nullptr);
        EXPECT_EQ(c.registry->QueryParamDefault(c.index), HostValue{0xFFFFFFFFu}); // high half zero
        EXPECT_EQ(c.registry->QueryParamType(c.index), 0xFFFFFFFFu);
        EXPECT_EQ(c.registry->CountParamElements(c.index), 0xFFFFFFFFu);
        EXPECT_EQ(c.registry->QueryParamUsage(c.index), 0xFFFFFFFFu);
    }
}

// A fresh registry has no entries, no input counts and is not time aware.
TEST(Registry, StartsEmptyWithNoInputsAndNoTime)
{
    CFFGLPluginManager registry;
    EXPECT_EQ(registry.paramCount, 0u);
    EXPECT_EQ(registry.head, nullptr);
    EXPECT_EQ(registry.tail, nullptr);
    EXPECT_EQ(registry.minInputCount, 0);
    EXPECT_EQ(registry.maxInputCount, 0);
    EXPECT_FALSE(registry.TimeAware());
}

TEST(Registry, DestructionReleasesEveryEntryExactlyOnce)
{
    constexpr int kEntries = 5;
    // Allocated with new so that its own release is counted along with its entries'.
    auto* registry = new CFFGLPluginManager;
    std::size_t allocated = 0;
    {
        // Scoped to the registrations alone: each RegisterParam allocates exactly one block.
        testhost::AllocationCounter counter;
        for (int i = 0; i < kEntries; ++i)
            registry->RegisterParam(static_cast<std::uint32_t>(i), "Param", 0.0f);
        allocated = counter.Allocations();
    }
    EXPECT_EQ(allocated, static_cast<std::size_t>(kEntries));
    testhost::AllocationCounter counter;
    delete registry;
    // The entries and the registry object itself; a double release would
    // stop the process under AddressSanitizer.
    EXPECT_EQ(counter.Frees(), static_cast<std::size_t>(kEntries) + 1);
    EXPECT_EQ(counter.Allocations(), 0u);
}

} // namespace
