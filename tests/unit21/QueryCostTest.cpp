// The host codes that a host may call on every frame take no memory: the
// queries answered by the prototype once it exists, and the instance codes,
// display texts of every length included. Counted through the host entry on
// GL entry points that do no driver work.
#include "Allocations.h"
#include "FakeGLTest.h"

#include "HostInterface.h"
#include "PluginIdentity.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Each test gets a prototype and one instance, both created through the host entry on the fake
// driver.
class QueryCost : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        gGLLoadTried = gGLLoadOk = true; // the fake driver's entry points stay loaded
        // The prototype is created before the instance, and TearDown destroys them in the reverse
        // order.
        ASSERT_EQ(plugMain(HostCodes::CreatePrototypeV2, 0, nullptr), HostSuccess);
        const HostValue created =
            plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
        ASSERT_NE(created, kFailureWord);
        instance = PointerFromHostValue(created);
    }
    void TearDown() override
    {
        // SetUp can stop before an instance exists, and only a real handle is sent to
        // DestroyGLInstance.
        if (instance != nullptr)
            plugMain(HostCodes::DestroyGLInstance, 0, instance);
        plugMain(HostCodes::DestroyPrototype, 0, nullptr);
        FakeGLTest::TearDown();
    }

    // The allocations of `calls` host calls of `code`.
    std::size_t Allocations(HostCode code, HostValue input, void* target, int calls = 3)
    {
        // The counter counts allocations from its construction until it is read. Calling the code
        // several times catches allocations on repeat calls, not just on the first one.
        const testhost::AllocationCounter counter;
        for (int call = 0; call < calls; ++call)
            plugMain(code, input, target);
        return counter.Allocations();
    }

    // SetViewport is later sent a different size, so the viewport-change path runs and is counted.
    const Viewport viewport{0, 0, 1920, 1080};
    void* instance = nullptr;
};

TEST_F(QueryCost, NoQueryOrInstanceCodeAllocates)
{
    const std::uint32_t last = identity::kParamCount - 1;
    const std::uint32_t absent = identity::kParamCount;
    // The longest display text there is: 47 characters.
    const ParamValueInput longest{last, FloatBits(-FLT_MAX)};
    ASSERT_EQ(plugMain(HostCodes::SetParamValue, HostValueFromPointer(&longest), instance), HostSuccess);

    ElementRef element{0, 0};
    RangeQuery range{last, 0.0f, 0.0f};
    const ElementValueInput elementValue{0, 0, 0.5f};
    const ParamValueInput value{0, FloatBits(0.75f)};
    const double time = 12.5;
    const BeatInfo beat{128.0f, 0.5f};
    const Viewport other{0, 0, 3840, 2160};
    struct Case
    {
        std::string what;
        HostCode code;
        HostValue input;
        bool onInstance;
    };
    // For rows with onInstance false, the prototype answers and the target is null.
    std::vector<Case> cases = {
        {"GetInfo", HostCodes::GetInfo, 0, false},
        {"GetParamCount", HostCodes::GetParamCount, 0, false},
        {"GetCapability", HostCodes::GetCapability, 11, false},
        {"GetExtendedInfo", HostCodes::GetExtendedInfo, 0, false},
        {"GetExtraInfoText", HostCodes::GetExtraInfoText, 0, false},
        {"GetParamElementName", HostCodes::GetParamElementName, HostValueFromPointer(&element), false},
        {"GetParamElementValue", HostCodes::GetParamElementValue, HostValueFromPointer(&element), false},
        {"GetParamRange", HostCodes::GetParamRange, HostValueFromPointer(&range), false},
        {"SetParamValue", HostCodes::SetParamValue, HostValueFromPointer(&value), true},
        {"SetHostTime", HostCodes::SetHostTime, HostValueFromPointer(&time), true},
        {"AttachInstance", HostCodes::AttachInstance, 0, true},
        {"DetachInstance", HostCodes::DetachInstance, 0, true},
        {"SetViewport", HostCodes::SetViewport, HostValueFromPointer(&other), true},
        {"SetParamElementValue", HostCodes::SetParamElementValue, HostValueFromPointer(&elementValue), true},
        {"SetBeatInfo", HostCodes::SetBeatInfo, HostValueFromPointer(&beat), true},
        {"SetHostSampleRate", HostCodes::SetHostSampleRate, 48000, true},
    };
    // Each per-index code is also run at the absent index, so the failure answers are held to the
    // same cost.
    for (std::uint32_t index : {0u, last, absent}) {
        const std::string at = " of index " + std::to_string(index);
        for (const auto& [name, code] :
             {std::pair<const char*, HostCode>{"GetParamName", HostCodes::GetParamName},
              {"GetParamDefault", HostCodes::GetParamDefault},
              {"GetParamType", HostCodes::GetParamType},
              {"GetParamElementCount", HostCodes::GetParamElementCount},
              {"GetParamUsage", HostCodes::GetParamUsage}})
            cases.push_back({name + at, code, index, false});
        for (const auto& [name, code] :
             {std::pair<const char*, HostCode>{"GetParamDisplayText", HostCodes::GetParamDisplayText},
              {"GetParamValue", HostCodes::GetParamValue},
              {"GetInputStatus", HostCodes::GetInputStatus}})
            cases.push_back({name + at, code, index, true});
    }

    // The instance is passed only for instance codes.
    for (const Case& c : cases)
        EXPECT_EQ(Allocations(c.code, c.input, c.onInstance ? instance : nullptr), 0u) << c.what;
    // The only value write among the cases targets index 0, so `last` still holds -FLT_MAX when
    // this is read.
    const HostValue shown = plugMain(HostCodes::GetParamDisplayText, last, instance);
    EXPECT_EQ(std::string(static_cast<const char*>(PointerFromHostValue(shown))).size(), 47u)
        << "the display text counted above was the longest";
}

// Host texts are copied into the instance: a host that sends the same (or
// shorter) texts again, as on every frame, costs no memory.
TEST_F(QueryCost, SetHostInfoAgainWithTextsNoLongerAllocatesNothing)
{
    // Both texts are long enough to need heap storage. This first call may allocate, and it
    // happens before any counter exists.
    const HostInfo first{"A host whose name is long enough to need the heap",
                         "version 1.2.3.4567 (long build)"};
    ASSERT_EQ(plugMain(HostCodes::SetHostInfo, HostValueFromPointer(&first), instance), HostSuccess);
    const struct
    {
        const char* what;
        HostInfo info;
    } cases[] = {
        {"the same texts", first},
        {"shorter texts", {"Host", "1.0"}},
        {"no texts", {nullptr, nullptr}},
        {"the first texts again", first},
    };
    // Every row reuses storage the first call already reserved, so sending the same, shorter, null
    // or first texts again must allocate nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Allocations(HostCodes::SetHostInfo, HostValueFromPointer(&c.info), instance), 0u) << c.what;
}

} // namespace
