// Every FFGL 1.6 host code that draws nothing: answers for present and
// absent parameters, unknown codes, null records and instances, and the
// exact failure words.
#include "Ffgl16Host.h"

#include "Allocations.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace ffgl16;
using hostrec::kAllOnes;
using hostrec::kFailure;
using hostrec::kSuccess;

using Ffgl16Query = Library;

TEST_F(Ffgl16Query, PrototypeCodesForPresentAndAbsentParameters)
{
    const std::uint32_t n = N();
    struct Case
    {
        std::uint32_t code;
        std::uint32_t index;
        Word answer;
    };
    const Case cases[] = {
        {GetParamDefault, 0, 0},
        {GetParamDefault, n - 1, 0},
        {GetParamDefault, n, kFailure},
        {GetParamDefault, 0xFFFFFFFF, kFailure},
        {GetParamType, 0, 10},
        {GetParamType, n - 1, 10},
        {GetParamType, n, kFailure},
        {GetParamElementCount, 0, 1},
        {GetParamElementCount, n - 1, 1},
        {GetParamElementCount, n, kFailure},
        {GetParamUsage, 0, 0},
        {GetParamUsage, n - 1, 0},
        {GetParamUsage, n, kFailure},
        {GetParamName, n, 0},
        {GetParamName, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        const Word answer = Call(c.code, c.index);
        EXPECT_EQ(answer, c.answer) << "code " << c.code << ", index " << c.index << ": " << Hex64(answer);
    }
    // The high half of the input plays no part in an index.
    EXPECT_EQ(Call(GetParamType, 0xFFFFFFFF00000000ull), Word{10});
}

TEST_F(Ffgl16Query, ParameterNamesFillSixteenBytes)
{
    ASSERT_EQ(Call(GetParamCount), Word{N()});
    for (std::uint32_t i = 0; i < N(); ++i) {
        const Word answer = Call(GetParamName, i);
        ASSERT_NE(answer, 0u) << i;
        char expected[17] = {};
        std::snprintf(expected, sizeof expected, "Param %02u", i + 1);
        EXPECT_EQ(std::string(hostrec::ToPointer<const char>(answer), 16), std::string(expected, 16)) << i;
    }
}

TEST_F(Ffgl16Query, CapabilitiesAndExtraInfo)
{
    struct Case
    {
        std::uint32_t capability;
        Word answer;
    };
    const Case cases[] = {{4, 1}, {5, 0}, {10, 1}, {11, 1}, {0, 0}, {3, 0}, {16, 0}, {0xFFFFFFFF, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Call(GetCapability, c.capability), c.answer) << "capability " << c.capability;
    EXPECT_EQ(Call(GetExtraInfoText), 0u);
}

TEST_F(Ffgl16Query, PrototypeIsMadeOnDemandAndAgainAfterDestroy)
{
    EXPECT_EQ(Call(DestroyPrototype), kSuccess); // none yet
    EXPECT_EQ(Call(CreatePrototype), kSuccess);
    const Word firstName = Call(GetParamName, 0);
    EXPECT_EQ(Call(CreatePrototype), kSuccess);
    EXPECT_EQ(Call(GetParamName, 0), firstName) << "a second CreatePrototype made another prototype";
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(GetParamCount), Word{N()});
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(GetParamType, 0), Word{10});
}

TEST_F(Ffgl16Query, UnhandledCodesAnswerHostFailure)
{
    int instanceStandIn = 0;
    for (std::uint32_t code : {3u,  11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u,  29u,         30u,        34u,
                               35u, 36u, 37u, 38u, 39u, 40u, 41u, 42u, 100u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(code), kFailure) << "code " << code;
        EXPECT_EQ(Call(code, 0, &instanceStandIn), kFailure) << "code " << code << " with an instance";
    }
    EXPECT_EQ(instanceStandIn, 0);
}

TEST_F(Ffgl16Query, InstanceCodesWithoutAnInstanceFail)
{
    const double time = 1.0;
    const hostrec::ViewportRecord viewport{0, 0, 8, 8};
    struct Case
    {
        std::uint32_t code;
        Word input;
        Word answer;
    };
    const Case cases[] = {
        {GetParamDisplayText, 0, kAllOnes},
        {SetParamValue, hostrec::FromPointer(&viewport), kFailure},
        {GetParamValue, 0, kFailure},
        {GetInputStatus, 0, kFailure},
        {ProcessGLFrame, hostrec::FromPointer(&viewport), kFailure},
        {DestroyGLInstance, 0, kFailure},
        {SetHostTime, hostrec::FromPointer(&time), kFailure},
        {AttachInstance, 0, kFailure},
        {DetachInstance, 0, kFailure},
        {SetViewport, hostrec::FromPointer(&viewport), kFailure},
        {CreateGLInstance, 0, kAllOnes},
    };
    for (const Case& c : cases) {
        const Word answer = Call(c.code, c.input);
        EXPECT_EQ(answer, c.answer) << "code " << c.code << ": " << Hex64(answer);
    }
}

// Codes on one live instance, in a compatibility context.
class Ffgl16InstanceQuery : public LibraryInContext
{
protected:
    void SetUp() override
    {
        LibraryInContext::SetUp();
        if (!HasFatalFailure())
            instance = NewInstance(8, 8);
        ASSERT_NE(instance, nullptr);
    }
    Word SetValue(std::uint32_t index, Word value)
    {
        const hostrec::ParamValueRecord record{index, value};
        return CallWith(SetParamValue, &record, instance);
    }
    std::string DisplayText(std::uint32_t index)
    {
        const Word answer = Call(GetParamDisplayText, index, instance);
        return answer == 0 ? "(null)" : hostrec::ToPointer<const char>(answer);
    }

    void* instance = nullptr;
};

TEST_F(Ffgl16InstanceQuery, NewInstanceHoldsZeroEverywhere)
{
    for (std::uint32_t i = 0; i < N(); ++i) {
        EXPECT_EQ(Call(GetParamValue, i, instance), Word{0}) << i;
        EXPECT_EQ(DisplayText(i), "0.000000") << i;
    }
}

TEST_F(Ffgl16InstanceQuery, ValuesAreStoredUnchangedWithinN)
{
    struct Case
    {
        std::uint32_t index;
        float value;
        Word setAnswer;
        const char* display;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {3, 0.75f, kSuccess, "0.750000"},        {0, 5.0f, kSuccess, "5.000000"},
        {N() - 1, -2.5f, kSuccess, "-2.500000"}, {N(), 0.3f, kFailure, "(null)"},
        {0xFFFFFFFF, 0.3f, kFailure, "(null)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetValue(c.index, Bits(c.value)), c.setAnswer) << c.index;
        const bool stored = c.setAnswer == kSuccess;
        EXPECT_EQ(Call(GetParamValue, c.index, instance), Word{stored ? Bits(c.value) : 0u}) << c.index;
        EXPECT_EQ(DisplayText(c.index), c.display) << c.index;
    }
    EXPECT_EQ(SetValue(1, Bits(nan) | 0xDEADBEEF00000000ull), kSuccess);
    EXPECT_EQ(Call(GetParamValue, 1, instance), Word{Bits(nan)});
}

TEST_F(Ffgl16InstanceQuery, DisplayTextsShareOneBufferThatHoldsTheLongestText)
{
    SetValue(0, Bits(-std::numeric_limits<float>::max()));
    SetValue(1, Bits(0.5f));
    const Word first = Call(GetParamDisplayText, 0, instance);
    ASSERT_NE(first, 0u);
    EXPECT_STREQ(hostrec::ToPointer<const char>(first), "-340282346638528859811704183484516925440.000000");
    const Word second = Call(GetParamDisplayText, 1, instance);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(hostrec::ToPointer<const char>(first), "0.500000");
}

TEST_F(Ffgl16InstanceQuery, InstanceCodesAnswerAsTheBaseDoes)
{
    const double time = 12.5;
    EXPECT_EQ(Call(GetInputStatus, 0, instance), Word{1});
    EXPECT_EQ(Call(GetInputStatus, 1, instance), kFailure);
    EXPECT_EQ(Call(GetInputStatus, 0xFFFFFFFF, instance), kFailure);
    EXPECT_EQ(CallWith(SetHostTime, &time, instance), kFailure);
    EXPECT_EQ(CallWith(SetHostTime, nullptr, instance), kFailure);
    const hostrec::ViewportRecord viewport{0, 0, 4, 4};
    EXPECT_EQ(CallWith(SetViewport, &viewport, instance), kSuccess);
    EXPECT_EQ(CallWith(SetViewport, nullptr, instance), kSuccess);
    EXPECT_EQ(Call(AttachInstance, 0, instance), kSuccess);
    EXPECT_EQ(Call(DetachInstance, 0, instance), kSuccess);
    EXPECT_EQ(CallWith(SetParamValue, nullptr, instance), kFailure);
    EXPECT_EQ(CallWith(ProcessGLFrame, nullptr, instance), kFailure);
}

TEST_F(Ffgl16InstanceQuery, InstancesAreIndependentOfEachOtherAndOfThePrototype)
{
    ASSERT_EQ(SetValue(2, Bits(5.0f)), kSuccess);
    void* const second = NewInstance(8, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, instance);
    EXPECT_EQ(Call(GetParamValue, 2, second), Word{0}) << "a new instance starts from the defaults";
    EXPECT_EQ(Call(GetParamDefault, 2), Word{0}) << "the prototype keeps its default";
    // Deleting the prototype leaves both instances working.
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(GetParamValue, 2, instance), Word{Bits(5.0f)});
    EXPECT_EQ(Call(DestroyGLInstance, 0, second), kSuccess);
    instances.pop_back();
    EXPECT_EQ(Call(GetParamValue, 2, instance), Word{Bits(5.0f)});
}

#ifndef _WIN32
// The Windows host cannot see the allocations of a DLL that carries its own
// C runtime, so this count runs on the Linux host only.
// The library's own allocations only: the context and the prototype exist
// before counting starts, and these codes make no GL call.
TEST_F(Ffgl16InstanceQuery, QueryCodesAllocateNothing)
{
    ASSERT_EQ(Call(CreatePrototype), kSuccess);
    const hostrec::ParamValueRecord value{0, Bits(-std::numeric_limits<float>::max())};
    const hostrec::ViewportRecord viewport{0, 0, 8, 8};
    const double time = 2.0;
    std::size_t allocations = 0;
    {
        testhost::AllocationCounter counter;
        for (std::uint32_t code :
             {GetInfo, GetExtendedInfo, CreatePrototype, GetParamCount, GetExtraInfoText})
            Call(code);
        for (std::uint32_t capability : {4u, 5u, 10u, 11u, 99u})
            Call(GetCapability, capability);
        for (std::uint32_t index : {0u, N() - 1, N()}) {
            for (std::uint32_t code :
                 {GetParamName, GetParamDefault, GetParamType, GetParamElementCount, GetParamUsage})
                Call(code, index);
            for (std::uint32_t code : {GetParamDisplayText, GetParamValue, GetInputStatus})
                Call(code, index, instance);
        }
        CallWith(SetParamValue, &value, instance);
        Call(GetParamDisplayText, 0, instance);
        CallWith(SetHostTime, &time, instance);
        CallWith(SetViewport, &viewport, instance);
        Call(AttachInstance, 0, instance);
        Call(DetachInstance, 0, instance);
        Call(3);
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
}
#endif

} // namespace
