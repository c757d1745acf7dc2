// The codes that name no instance, answered by the prototype, and the answers
// of a 2.1 deliverable to codes it does not handle, null records and null
// instances: every failure word exactly, in all 64 bits.
#include "ExpectedTexts.h"
#include "Ffgl21Fixture.h"

#include <string>

namespace {

using hostrec::FloatWord;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;

// The null word that text queries answer on failure, which is distinct from the failure word that
// the other codes answer.
constexpr Word kNull = 0;

// Queries the loaded 2.1 library without making any instance, so every call passes no instance.
class Ffgl21Queries : public Ffgl21Library
{
protected:
    // Turns a text answer into a string, and maps a null pointer to "(null)" so that a failed
    // lookup prints as a mismatch instead of building a std::string from null.
    std::string Text(Word answer) const
    {
        const char* text = hostrec::ToPointer<const char>(answer);
        return text != nullptr ? text : "(null)";
    }

    // What a float parameter and an absent one answer alike.
    void ExpectNoElementsAndTheRangeZeroOne(std::uint32_t index) const
    {
        EXPECT_EQ(Call(hostcode::GetParamElementCount, index), kFailure) << index;
        EXPECT_EQ(Call(hostcode::GetParamUsage, index), kFailure) << index;
        // Asks for element 0 of the parameter, since a parameter without elements must fail even
        // for the first one.
        const hostrec::ElementRefRecord element{index, 0};
        EXPECT_EQ(Call(hostcode::GetParamElementName, &element), kNull) << index;
        EXPECT_EQ(Call(hostcode::GetParamElementValue, &element), kFailure) << index;
        // Both bounds are preset to -7 so the test can see that the library wrote each of them.
        hostrec::RangeRecord range{index, -7.0f, -7.0f};
        // The range query succeeds and answers 0 to 1 even for an index past the last parameter.
        EXPECT_EQ(Call(hostcode::GetParamRange, &range), kSuccess) << "any index, " << index;
        EXPECT_EQ(range.min, 0.0f) << index;
        EXPECT_EQ(range.max, 1.0f) << index;
    }
};

TEST_F(Ffgl21Queries, GetParamCountAsTheFirstCallAnswersN)
{
    // No prototype code precedes this call, so the count must come out as a plain word equal to N.
    EXPECT_EQ(Call(hostcode::GetParamCount), Word{ParamCount()});
}

TEST_F(Ffgl21Queries, EveryParameterIsAFloatNamedByItsNumberWithDefaultZeroAndRangeZeroOne)
{
    for (std::uint32_t index = 0; index < ParamCount(); ++index) {
        // ExpectedParamName counts from 1, so index 0 must carry the name for number 1.
        EXPECT_EQ(Text(Call(hostcode::GetParamName, index)), testhost::ExpectedParamName(index + 1))
            << index;
        // Every parameter answers the type word 10.
        EXPECT_EQ(Call(hostcode::GetParamType, index), Word{10}) << index;
        EXPECT_EQ(Call(hostcode::GetParamDefault, index), FloatWord(0.0f)) << index;
        ExpectNoElementsAndTheRangeZeroOne(index);
    }
}

TEST_F(Ffgl21Queries, AbsentParametersAnswerTheirFailureWords)
{
    // Tests the first index past the last and the largest 32-bit index.
    for (std::uint32_t index : {ParamCount(), 0xFFFFFFFFu}) {
        EXPECT_EQ(Call(hostcode::GetParamName, index), kNull) << index;
        EXPECT_EQ(Call(hostcode::GetParamType, index), kFailure) << index;
        EXPECT_EQ(Call(hostcode::GetParamDefault, index), kFailure) << index;
        ExpectNoElementsAndTheRangeZeroOne(index);
    }
}

TEST_F(Ffgl21Queries, CapabilitiesAreOneInputAndHostTime)
{
    // Each row pairs a capability code with its expected answer; codes 0 and all-ones are expected
    // to answer 0, not the failure word.
    const std::uint32_t cases[][2] = {
        {hostcapability::GLProcessing, 0},
        {hostcapability::HostTime, 1},
        {hostcapability::MinInputs, 1},
        {hostcapability::MaxInputs, 1},
        {0, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(hostcode::GetCapability, c[0]), Word{c[1]}) << "capability " << c[0];
}

TEST_F(Ffgl21Queries, ThePrototypeIsMadeOnceAndCanBeDestroyedAndRemade)
{
    // DestroyPrototype succeeds even when no prototype exists.
    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess) << "without a prototype";
    EXPECT_EQ(Call(hostcode::CreatePrototypeV2), kSuccess);
    // The name pointer serves as a marker: if the second create rebuilt the prototype, the pointer
    // could change.
    const Word name = Call(hostcode::GetParamName, 0);
    EXPECT_EQ(Call(hostcode::CreatePrototypeV2), kSuccess);
    EXPECT_EQ(Call(hostcode::GetParamName, 0), name) << "the second call made no new prototype";
    // This code is answered with the null word.
    EXPECT_EQ(Call(hostcode::GetExtraInfoText), kNull);
    EXPECT_EQ(Call(hostcode::DestroyPrototype), kSuccess);
    // After the prototype is destroyed, a count query still answers N.
    EXPECT_EQ(Call(hostcode::GetParamCount), Word{ParamCount()}) << "a fresh prototype";
}

TEST_F(Ffgl21Queries, UnhandledCodesAnswerExactlyTheFailureWord)
{
    // Codes the 2.1 build leaves unhandled, including the largest 32-bit code.
    const std::uint32_t codes[] = {1, 3, 11, 12, 14, 24, 25, 26, 27, 28, 29, 30, 42, 0xFFFFFFFFu};
    // Passes a non-null input and a non-null instance, so the failure word cannot depend on the
    // arguments being null.
    int dummy = 0;
    for (std::uint32_t code : codes) {
        // The upper 32 bits of the answer must be zero and only the low 32 bits set.
        EXPECT_EQ(Call(code), 0x00000000FFFFFFFFull) << "code " << code;
        EXPECT_EQ(Call(code, &dummy, &dummy), 0x00000000FFFFFFFFull) << "code " << code;
    }
}

TEST_F(Ffgl21Queries, NullRecordsFailWithTheCodesFailureWord)
{
    // Each row pairs a code with its answer for a null record; the element name answers the null
    // word, and every other code answers the failure word.
    const Word cases[][2] = {
        {hostcode::GetParamElementName, kNull},     {hostcode::GetParamElementValue, kFailure},
        {hostcode::GetParamRange, kFailure},        {hostcode::CreateGLInstance, kFailure},
        {hostcode::SetParamValue, kFailure},        {hostcode::ProcessGLFrame, kFailure},
        {hostcode::SetHostTime, kFailure},          {hostcode::SetViewport, kFailure},
        {hostcode::SetParamElementValue, kFailure}, {hostcode::SetBeatInfo, kFailure},
        {hostcode::SetHostInfo, kFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(static_cast<std::uint32_t>(c[0]), kNull), c[1]) << "code " << c[0];
}

TEST_F(Ffgl21Queries, InstanceCodesWithoutAnInstanceAnswerTheFailureWord)
{
    // Every record is valid, so the missing instance is the only reason each call can fail.
    const hostrec::ParamValueRecord value{0, FloatWord(0.5f)};
    const hostrec::FrameRecord frame{0, nullptr};
    const double time = 1.0;
    const hostrec::ViewportRecord viewport{0, 0, 64, 64};
    const hostrec::ElementValueRecord element{0, 0, 1.0f};
    const hostrec::BeatRecord beat{120.0f, 0.0f};
    const hostrec::HostInfoRecord host{"Host", "1.0"};
    const Word cases[][2] = {
        {hostcode::GetParamDisplayText, 0},
        {hostcode::SetParamValue, hostrec::FromPointer(&value)},
        {hostcode::GetParamValue, 0},
        {hostcode::GetInputStatus, 0},
        {hostcode::ProcessGLFrame, hostrec::FromPointer(&frame)},
        {hostcode::DestroyGLInstance, 0},
        {hostcode::SetHostTime, hostrec::FromPointer(&time)},
        {hostcode::AttachInstance, 0},
        {hostcode::DetachInstance, 0},
        {hostcode::SetViewport, hostrec::FromPointer(&viewport)},
        {hostcode::SetParamElementValue, hostrec::FromPointer(&element)},
        {hostcode::SetBeatInfo, hostrec::FromPointer(&beat)},
        {hostcode::SetHostInfo, hostrec::FromPointer(&host)},
        {hostcode::SetHostSampleRate, 48000},
    };
    // Each call passes a null instance, and every answer must equal the failure word with zero
    // upper bits.
    for (const auto& c : cases)
        EXPECT_EQ(Call(static_cast<std::uint32_t>(c[0]), c[1], nullptr), 0x00000000FFFFFFFFull)
            << "code " << c[0];
}

} // namespace
