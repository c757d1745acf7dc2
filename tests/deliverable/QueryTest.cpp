// The codes that draw nothing, in both builds: the parameters as the
// prototype describes them, the capabilities, the prototype's life, codes a
// build does not handle, null records and null instances, and the per-
// instance codes on a real GL instance. Where the builds differ, the answer
// comes from the build's table (LibraryHost.h); every failure word is checked
// exactly, in all 64 bits.
#include "ExpectedTexts.h"
#include "LibraryHost.h"

#include <limits>
#include <string>

namespace {

using hostrec::FloatWord;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;
using libhost::Hex64;
using libhost::Host;
using libhost::HostWithInstance;
using namespace hostcode;

// The zero word, passed as a record that is not there and expected back where a code answers no
// pointer.
constexpr Word kNull = 0;

// Fixture for the codes that need no GL instance; every answer that differs between builds is read
// from Answers(), the table of the loaded build.
class Queries : public Host
{
protected:
    // What a float parameter and an absent one answer alike: no elements,
    // and (where the build handles ranges) the range 0 to 1 for any index.
    void ExpectNoElementsAndTheRangeZeroOne(std::uint32_t index) const
    {
        // Asks for element 0 of the parameter; with no elements, the name answer must equal the
        // build's NoElementName() word and the value must fail.
        const hostrec::ElementRefRecord element{index, 0};
        EXPECT_EQ(Call(GetParamElementName, &element), Answers().NoElementName()) << index;
        EXPECT_EQ(Call(GetParamElementValue, &element), kFailure) << index;
        // Both bounds are preset to -7 so a build that does not handle GetParamRange must leave
        // them untouched. A build that handles it writes 0 and 1 even for an absent index such as
        // 0xFFFFFFFF.
        hostrec::RangeRecord range{index, -7.0f, -7.0f};
        const bool handled = Answers().Handles(GetParamRange);
        EXPECT_EQ(Call(GetParamRange, &range), handled ? kSuccess : kFailure) << "any index, " << index;
        EXPECT_EQ(range.min, handled ? 0.0f : -7.0f) << index;
        EXPECT_EQ(range.max, handled ? 1.0f : -7.0f) << index;
    }
};

// Run as the first call after loading, so the count must come from a prototype made on demand.
TEST_F(Queries, GetParamCountAsTheFirstCallAnswersN)
{
    EXPECT_EQ(Call(GetParamCount), Word{N()});
}

TEST_F(Queries, EveryParameterIsAFloatNamedByItsNumberWithDefaultZero)
{
    // The name is compared over exactly nameSize bytes, so every byte after the expected text must
    // be zero: a 3-character name in a 16-byte field needs 13 zero bytes. This assumes the
    // expected text fits in nameSize.
    const std::size_t nameSize = Answers().paramNameSize;
    for (std::uint32_t index = 0; index < N(); ++index) {
        const Word name = Call(GetParamName, index);
        ASSERT_NE(name, kNull) << index;
        // Parameter numbers given to ExpectedParamName start at 1 while indices start at 0.
        const std::string expected = testhost::ExpectedParamName(index + 1);
        EXPECT_EQ(std::string(hostrec::ToPointer<const char>(name), nameSize),
                  expected + std::string(nameSize - expected.size(), '\0'))
            << index;
        EXPECT_EQ(Call(GetParamType, index), Word{10}) << index;
        EXPECT_EQ(Call(GetParamDefault, index), FloatWord(0.0f)) << index;
        EXPECT_EQ(Call(GetParamElementCount, index), Answers().elementCountOfParam) << index;
        EXPECT_EQ(Call(GetParamUsage, index), Answers().usageOfParam) << index;
        ExpectNoElementsAndTheRangeZeroOne(index);
    }
    // The high half of the input plays no part in an index.
    EXPECT_EQ(Call(GetParamType, 0xFFFFFFFF00000000ull), Word{10});
}

TEST_F(Queries, AbsentParametersAnswerTheirFailureWords)
{
    // N() is the first index past the end and 0xFFFFFFFF the largest 32-bit index; both must give
    // failure words while the range helper still expects 0 to 1.
    for (std::uint32_t index : {N(), 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(GetParamName, index), kNull) << index;
        EXPECT_EQ(Call(GetParamType, index), kFailure) << index;
        EXPECT_EQ(Call(GetParamDefault, index), kFailure) << index;
        EXPECT_EQ(Call(GetParamElementCount, index), kFailure) << index;
        EXPECT_EQ(Call(GetParamUsage, index), kFailure) << index;
        ExpectNoElementsAndTheRangeZeroOne(index);
    }
}

TEST_F(Queries, CapabilitiesAreOneInputAndTheBuildsOwnAndNoExtraInfo)
{
    struct Case
    {
        std::uint32_t capability;
        Word answer;
    };
    // Besides the four known capabilities, the codes 0, 3, 16 and 0xFFFFFFFF must answer 0, not
    // the failure word.
    const Case cases[] = {
        {hostcapability::GLProcessing, Answers().glProcessingCapability},
        {hostcapability::HostTime, Answers().hostTimeCapability},
        {hostcapability::MinInputs, 1},
        {hostcapability::MaxInputs, 1},
        {0, 0},
        {3, 0},
        {16, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(GetCapability, c.capability), c.answer) << "capability " << c.capability;
    EXPECT_EQ(Call(GetExtraInfoText), kNull);
}

TEST_F(Queries, ThePrototypeIsMadeOnDemandOnceAndCanBeDestroyedAndRemade)
{
    // Destroying when no prototype exists still answers success.
    EXPECT_EQ(Call(DestroyPrototype), kSuccess) << "without a prototype";
    EXPECT_EQ(Call(Answers().createPrototype), kSuccess);
    // The name pointer serves as an identity: if a second create returns the same address, no new
    // prototype was made.
    const Word name = Call(GetParamName, 0);
    EXPECT_EQ(Call(Answers().createPrototype), kSuccess);
    EXPECT_EQ(Call(GetParamName, 0), name) << "the second call made no new prototype";
    // The create code of the other build is unknown to this one, so it fails.
    EXPECT_EQ(Call(Answers().otherCreatePrototype), kFailure) << "the other build's code";
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    // After a destroy, queries rebuild the prototype on demand rather than failing.
    EXPECT_EQ(Call(GetParamCount), Word{N()}) << "a fresh prototype";
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    EXPECT_EQ(Call(GetParamType, 0), Word{10}) << "a fresh prototype";
}

TEST_F(Queries, UnhandledCodesAnswerExactlyTheFailureWordAndTouchNothing)
{
    // Passed as both record and instance; if it is still 0 afterwards, no unhandled code wrote
    // through either pointer.
    int standIn = 0;
    for (std::uint32_t code : Answers().unhandledCodes) {
        EXPECT_EQ(Call(code), kFailure) << "code " << code;
        EXPECT_EQ(Call(code, &standIn, &standIn), kFailure)
            << "code " << code << " with a record and an instance";
    }
    EXPECT_EQ(standIn, 0);
}

TEST_F(Queries, NullRecordsFailWithTheCodesFailureWord)
{
    // Pairs of code and expected answer, both held as Words; the code is narrowed back to 32 bits
    // when called.
    const Word cases[][2] = {
        {GetParamElementName, Answers().NoElementName()},
        {GetParamElementValue, kFailure},
        {GetParamRange, kFailure},
        {CreateGLInstance, Answers().createFailure},
        {SetParamValue, kFailure},
        {ProcessGLFrame, kFailure},
        {SetHostTime, kFailure},
        {SetViewport, kFailure},
        {SetParamElementValue, kFailure},
        {SetBeatInfo, kFailure},
        {SetHostInfo, kFailure},
    };
    for (const auto& c : cases) {
        // Only the record word is given, and it is null.
        const Word answer = Call(static_cast<std::uint32_t>(c[0]), kNull);
        // Hex64 shows the whole answer, so a wrong high half is visible in the failure message.
        EXPECT_EQ(answer, c[1]) << "code " << c[0] << ": " << Hex64(answer);
    }
}

TEST_F(Queries, InstanceCodesWithoutAnInstanceAnswerTheFailureWord)
{
    // Every record is well formed, so any failure below comes from the null instance alone.
    const hostrec::ParamValueRecord value{0, FloatWord(0.5f)};
    const hostrec::FrameRecord frame{0, nullptr};
    const double time = 1.0;
    const hostrec::ViewportRecord viewport{0, 0, 64, 64};
    const hostrec::ElementValueRecord element{0, 0, 1.0f};
    const hostrec::BeatRecord beat{120.0f, 0.0f};
    const hostrec::HostInfoRecord host{"Host", "1.0"};
    struct Case
    {
        std::uint32_t code;
        Word input;
        Word answer;
    };
    const Case cases[] = {
        {GetParamDisplayText, 0, Answers().displayTextWithoutInstance},
        {SetParamValue, hostrec::FromPointer(&value), kFailure},
        {GetParamValue, 0, kFailure},
        {GetInputStatus, 0, kFailure},
        {ProcessGLFrame, hostrec::FromPointer(&frame), kFailure},
        {DestroyGLInstance, 0, kFailure},
        {SetHostTime, hostrec::FromPointer(&time), kFailure},
        {AttachInstance, 0, kFailure},
        {DetachInstance, 0, kFailure},
        {SetViewport, hostrec::FromPointer(&viewport), kFailure},
        {SetParamElementValue, hostrec::FromPointer(&element), kFailure},
        {SetBeatInfo, hostrec::FromPointer(&beat), kFailure},
        {SetHostInfo, hostrec::FromPointer(&host), kFailure},
        {SetHostSampleRate, 48000, kFailure},
    };
    for (const Case& c : cases) {
        const Word answer = Call(c.code, c.input, nullptr);
        EXPECT_EQ(answer, c.answer) << "code " << c.code << ": " << Hex64(answer);
    }
}

TEST_F(Queries, CreateGLInstanceWithoutAViewportFailsAndALaterOneSucceeds)
{
    // A null viewport makes creation fail with the build's createFailure word; the NewInstance
    // that follows must still succeed, so a failed create leaves nothing that blocks the next one.
    EXPECT_EQ(Call(CreateGLInstance, kNull), Answers().createFailure);
    EXPECT_NE(NewInstance(), nullptr);
}

// The codes on one live instance, in the build's context.
using InstanceQueries = HostWithInstance;

TEST_F(InstanceQueries, ANewInstanceShowsEveryParameterAtZero)
{
    for (std::uint32_t index = 0; index < N(); ++index) {
        EXPECT_EQ(Call(GetParamValue, index, instance), FloatWord(0.0f)) << index;
        // The display text is the value printed with six decimals.
        EXPECT_EQ(DisplayText(instance, index), "0.000000") << index;
    }
}

// Values are stored unclamped, the high half of the value word ignored, and
// read back with a zero high half.
TEST_F(InstanceQueries, ValuesAreStoredUnchangedAndShownAsPercentF)
{
    struct Case
    {
        std::uint32_t index;
        float value;
        const char* text;
    };
    // Only checks that N() is non-zero; the case for index 3 also assumes N() is at least 4.
    const std::uint32_t last = N() - 1;
    const Case cases[] = {
        {3, 0.75f, "0.750000"},   {0, 5.0f, "5.000000"},    {last, -2.5f, "-2.500000"},
        {last, 0.5f, "0.500000"}, {last, 7.0f, "7.000000"}, {last, -1.0f, "-1.000000"},
        {last, 1.0f, "1.000000"},
    };
    for (const Case& c : cases) {
        // The high half 0xDEADBEEF must be ignored. Setting 0.75 on index 3 reads back as
        // FloatWord(0.75f) with a zero high half and shows "0.750000". The repeated sets on `last`
        // show that each one overwrites the one before.
        EXPECT_EQ(SetValue(instance, c.index, 0xDEADBEEF00000000ull | FloatWord(c.value)), kSuccess)
            << c.text;
        EXPECT_EQ(Call(GetParamValue, c.index, instance), FloatWord(c.value)) << c.text;
        EXPECT_EQ(DisplayText(instance, c.index), c.text) << c.index;
    }
    // NaN is compared through its word, because a float NaN never compares equal to itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(SetValue(instance, 1, 0xDEADBEEF00000000ull | FloatWord(nan)), kSuccess);
    EXPECT_EQ(Call(GetParamValue, 1, instance), FloatWord(nan));
    EXPECT_EQ(Call(GetParamValue, 2, instance), FloatWord(0.0f)) << "other parameters keep theirs";
    // Setting instance values leaves the prototype's default of `last` at 0.
    EXPECT_EQ(Call(GetParamDefault, last), FloatWord(0.0f)) << "the prototype is not the instance";
}

TEST_F(InstanceQueries, AbsentParametersAnswerTheBuildsWords)
{
    // Setting an absent index fails in both builds, but what GetParamValue and GetParamDisplayText
    // answer for it comes from the build's table.
    for (std::uint32_t index : {N(), 0xFFFFFFFFu}) {
        EXPECT_EQ(SetValue(instance, index, FloatWord(0.5f)), kFailure) << index;
        EXPECT_EQ(Call(GetParamValue, index, instance), Answers().valueOfAbsent) << index;
        EXPECT_EQ(Call(GetParamDisplayText, index, instance), Answers().displayTextOfAbsent) << index;
        const hostrec::ElementValueRecord element{index, 0, 1.0f};
        EXPECT_EQ(Call(SetParamElementValue, &element, instance), kFailure) << index;
    }
    const hostrec::ElementValueRecord floatElement{0, 0, 1.0f};
    // Element 0 of parameter 0 fails because a float parameter has no elements; the next line
    // confirms that the failed set left the value at 0.
    EXPECT_EQ(Call(SetParamElementValue, &floatElement, instance), kFailure) << "a float has no elements";
    EXPECT_EQ(Call(GetParamValue, 0, instance), FloatWord(0.0f)) << "nothing was set";
}

TEST_F(InstanceQueries, HostStateAndRecordCodesAnswerAsTheBuildDoes)
{
    const double time = 12.5;
    const hostrec::BeatRecord beat{-10.0f, 0.25f};
    const hostrec::HostInfoRecord host{"Host", "1.0"};
    const hostrec::HostInfoRecord noTexts{nullptr, nullptr};
    const hostrec::ViewportRecord viewport{3, 4, 32, 16};
    const hostrec::FrameRecord noInput{0, nullptr};
    // Codes 38 to 40 exist in one build only.
    const Word hostState = Answers().Handles(SetBeatInfo) ? kSuccess : kFailure;
    struct Case
    {
        std::uint32_t code;
        Word input;
        Word answer;
    };
    // Null text pointers in noTexts still get the same answer as real texts. A null time,
    // parameter record or frame record fails, while a null viewport answers per build.
    const Case cases[] = {
        {SetHostTime, hostrec::FromPointer(&time), Answers().hostTimeAnswer},
        {SetHostTime, kNull, kFailure},
        {SetBeatInfo, hostrec::FromPointer(&beat), hostState},
        {SetHostInfo, hostrec::FromPointer(&host), hostState},
        {SetHostInfo, hostrec::FromPointer(&noTexts), hostState},
        {SetHostSampleRate, 44100, hostState},
        {SetViewport, hostrec::FromPointer(&viewport), kSuccess},
        {SetViewport, kNull, Answers().nullViewportAnswer},
        {AttachInstance, 0, kSuccess},
        {DetachInstance, 0, kSuccess},
        {SetParamValue, kNull, kFailure},
        {ProcessGLFrame, kNull, kFailure},
        {ProcessGLFrame, hostrec::FromPointer(&noInput), kFailure},
    };
    for (const Case& c : cases) {
        // The instance is live here, so each answer reflects how the build treats the record
        // rather than a missing instance.
        const Word answer = Call(c.code, c.input, instance);
        EXPECT_EQ(answer, c.answer) << "code " << c.code << (c.input == kNull ? " without a record" : "")
                                    << ": " << Hex64(answer);
    }
}

TEST_F(InstanceQueries, TheInstanceTakesExactlyOneInput)
{
    EXPECT_EQ(Call(GetCapability, hostcapability::MinInputs), Word{1});
    EXPECT_EQ(Call(GetCapability, hostcapability::MaxInputs), Word{1});
    // Only input 0 exists and reports status 1; any other input index fails.
    const Word cases[][2] = {{0, 1}, {1, kFailure}, {0xFFFFFFFFu, kFailure}};
    for (const auto& c : cases)
        EXPECT_EQ(Call(GetInputStatus, c[0], instance), c[1]) << "input " << c[0];
}

TEST_F(InstanceQueries, InstancesAreIndependentOfEachOtherAndOfThePrototype)
{
    // ASSERT, so the independence checks below start from a known value of 5.0 at index 2.
    ASSERT_EQ(SetValue(instance, 2, FloatWord(5.0f)), kSuccess);
    // A second instance with its own 8x8 viewport must be a distinct object that starts from the
    // defaults.
    void* const second = NewInstance({0, 0, 8, 8});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, instance);
    EXPECT_EQ(Call(GetParamValue, 2, second), FloatWord(0.0f)) << "a new instance starts from the defaults";
    EXPECT_EQ(Call(GetParamDefault, 2), FloatWord(0.0f)) << "the prototype keeps its default";
    EXPECT_EQ(SetValue(second, 0, FloatWord(0.75f)), kSuccess);
    EXPECT_EQ(Call(GetParamValue, 0, instance), FloatWord(0.0f)) << "the first keeps its own";
    // Deleting the prototype leaves both instances working.
    EXPECT_EQ(Call(DestroyPrototype), kSuccess);
    // Both instances keep their values after the prototype is gone, so instances hold their values
    // themselves.
    EXPECT_EQ(Call(GetParamValue, 2, instance), FloatWord(5.0f));
    EXPECT_EQ(Call(GetParamValue, 0, second), FloatWord(0.75f));
    // Destroying the second instance leaves the first one's value in place.
    EXPECT_EQ(library.DestroyInstance(second), kSuccess);
    EXPECT_EQ(Call(GetParamValue, 2, instance), FloatWord(5.0f));
}

} // namespace
