// The per-instance codes of a 2.1 deliverable on a real GL instance, and the
// one-time GL load as a fresh process sees it.
#include "Ffgl21Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using hostrec::FloatWord;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;

class Ffgl21Instance : public Ffgl21Library
{
protected:
    void SetUp() override
    {
        // The base SetUp loads the library; MakeInstance then makes the context current and
        // creates the instance that TearDown destroys before the prototype.
        Ffgl21Library::SetUp();
        // If the context or the instance cannot be made, SetUp stops here and the case does not
        // run.
        ASSERT_NO_FATAL_FAILURE(MakeInstance());
    }

    // Passing the record's address picks the template Call overload, which converts the pointer to
    // a word.
    Word Set(std::uint32_t index, Word value, void* target) const
    {
        const hostrec::ParamValueRecord record{index, value};
        return Call(hostcode::SetParamValue, &record, target);
    }

    std::string DisplayText(std::uint32_t index, void* target) const
    {
        // The failure word is checked before the answer is treated as a pointer, so the two
        // answers, failure and null, read differently in a report.
        const Word answer = Call(hostcode::GetParamDisplayText, index, target);
        if (answer == kFailure)
            return "(failure word)";
        const char* text = hostrec::ToPointer<const char>(answer);
        return text != nullptr ? text : "(null)";
    }
};

TEST_F(Ffgl21Instance, ANewInstanceShowsEveryParameterAtZero)
{
    for (std::uint32_t index = 0; index < ParamCount(); ++index) {
        EXPECT_EQ(Call(hostcode::GetParamValue, index, instance), FloatWord(0.0f)) << index;
        EXPECT_EQ(DisplayText(index, instance), "0.000000") << index;
    }
}

TEST_F(Ffgl21Instance, ValuesAreStoredUnclampedAndReadBackWithAZeroHighHalf)
{
    const float values[] = {0.5f, 7.0f, -1.0f, 1.0f};
    const char* const texts[] = {"0.500000", "7.000000", "-1.000000", "1.000000"};
    const std::uint32_t last = ParamCount() - 1;
    for (std::size_t i = 0; i < 4; ++i) {
        // The high 32 bits are filled with 0xDEADBEEF; reading back only the float bits shows that
        // just the low half is stored, and values such as 7 and -1 are kept unclamped.
        EXPECT_EQ(Set(last, 0xDEADBEEF00000000ull | FloatWord(values[i]), instance), kSuccess) << values[i];
        EXPECT_EQ(Call(hostcode::GetParamValue, last, instance), FloatWord(values[i])) << values[i];
        EXPECT_EQ(DisplayText(last, instance), texts[i]) << values[i];
    }
    EXPECT_EQ(Call(hostcode::GetParamValue, 0, instance), FloatWord(0.0f)) << "other parameters keep theirs";
}

TEST_F(Ffgl21Instance, AbsentParametersAnswerTheFailureWord)
{
    // Both one past the last parameter and 0xFFFFFFFF must answer the failure word from every
    // per-parameter code.
    for (std::uint32_t index : {ParamCount(), 0xFFFFFFFFu}) {
        EXPECT_EQ(Set(index, FloatWord(0.5f), instance), kFailure) << index;
        EXPECT_EQ(Call(hostcode::GetParamValue, index, instance), kFailure) << index;
        // Display text for an absent parameter must be the failure word, not a null pointer.
        EXPECT_EQ(Call(hostcode::GetParamDisplayText, index, instance), kFailure) << "not null, " << index;
        const hostrec::ElementValueRecord element{index, 0, 1.0f};
        EXPECT_EQ(Call(hostcode::SetParamElementValue, &element, instance), kFailure) << index;
    }
    // Parameter 0 exists, but as a float it has no element 0, so this also fails.
    const hostrec::ElementValueRecord floatElement{0, 0, 1.0f};
    EXPECT_EQ(Call(hostcode::SetParamElementValue, &floatElement, instance), kFailure)
        << "a float has no elements";
}

TEST_F(Ffgl21Instance, InstancesAndThePrototypeKeepTheirOwnValues)
{
    // The fixture's instance is taken over and the member cleared, so MakeInstance creates a
    // second instance in the same context; TearDown destroys only the second, and the case
    // destroys `first` itself at the end.
    void* const first = instance;
    instance = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeInstance());
    EXPECT_NE(instance, first);
    EXPECT_EQ(Set(0, FloatWord(0.75f), first), kSuccess);
    EXPECT_EQ(Call(hostcode::GetParamValue, 0, first), FloatWord(0.75f));
    EXPECT_EQ(Call(hostcode::GetParamValue, 0, instance), FloatWord(0.0f));
    EXPECT_EQ(Call(hostcode::GetParamDefault, 0), FloatWord(0.0f));
    EXPECT_EQ(Call(hostcode::DestroyGLInstance, 0, first), kSuccess);
}

TEST_F(Ffgl21Instance, HostStateCodesAnswerSuccess)
{
    const double time = 12.5;
    const hostrec::BeatRecord beat{-10.0f, 0.25f};
    const hostrec::HostInfoRecord host{"Host", "1.0"};
    const hostrec::HostInfoRecord noTexts{nullptr, nullptr};
    const hostrec::ViewportRecord viewport{3, 4, 32, 16};
    // Each row is {code, input word}: time, beat, host info and viewport go as record pointers,
    // the sample rate as a plain word, and attach and detach as 0.
    const Word cases[][2] = {
        {hostcode::SetHostTime, hostrec::FromPointer(&time)},
        {hostcode::SetBeatInfo, hostrec::FromPointer(&beat)},
        {hostcode::SetHostInfo, hostrec::FromPointer(&host)},
        {hostcode::SetHostInfo, hostrec::FromPointer(&noTexts)},
        {hostcode::SetHostSampleRate, 44100},
        {hostcode::SetViewport, hostrec::FromPointer(&viewport)},
        {hostcode::AttachInstance, 0},
        {hostcode::DetachInstance, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(static_cast<std::uint32_t>(c[0]), c[1], instance), kSuccess) << "code " << c[0];
}

TEST_F(Ffgl21Instance, TheInstanceTakesOneInput)
{
    // Rows are {input index, expected answer}: only input 0 is taken, answering 1; any other index
    // answers 0xFFFFFFFF.
    const std::uint32_t cases[][2] = {{0, 1}, {1, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(Call(hostcode::GetInputStatus, c[0], instance), Word{c[1]}) << "input " << c[0];
}

TEST_F(Ffgl21Instance, AFrameWithoutInputFails)
{
    const hostrec::FrameRecord frame{0, nullptr};
    EXPECT_EQ(Call(hostcode::ProcessGLFrame, &frame, instance), kFailure);
}

TEST_F(Ffgl21Library, CreateGLInstanceWithoutAViewportFailsAndALaterOneSucceeds)
{
    // Word{0} selects the plain-word overload, so this is a null viewport; the failure must not
    // stop the next creation from succeeding.
    EXPECT_EQ(Call(hostcode::CreateGLInstance, Word{0}), kFailure);
    ASSERT_NO_FATAL_FAILURE(MakeInstance());
}

// Runs in a fresh process: loads the library, asks for an instance with no
// GL context current, then again with one. Exits 0 when both fail with the
// failure word; otherwise with a bit for each step that went wrong.
[[noreturn]] void InstantiateWithoutThenWithAContext()
{
    testhost::PluginLibrary library;
    std::string error;
    if (!library.Load(testhost::Target().path, &error)) {
        std::fprintf(stderr, "load: %s\n", error.c_str());
        // Exit codes 64 and 65 mark setup failures and cannot be confused with the step bits 1, 2
        // and 4.
        std::exit(64);
    }
    const hostrec::ViewportRecord viewport{0, 0, 64, 64};
    int wrong = 0;
    // No GL context has been made current yet in this fresh process.
    const Word withoutContext = library.Call(hostcode::CreateGLInstance, &viewport);
    if (withoutContext != kFailure) {
        std::fprintf(stderr, "without a context: 0x%016llx\n",
                     static_cast<unsigned long long>(withoutContext));
        wrong |= 1;
    }
    auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    if (context == nullptr) {
        std::fprintf(stderr, "GL: %s\n", error.c_str());
        std::exit(65);
    }
    // Even with a context current, this must also fail: the first failed attempt decides every
    // later creation.
    const Word withContext = library.Call(hostcode::CreateGLInstance, &viewport);
    if (withContext != kFailure) {
        std::fprintf(stderr, "with a context after a failed load: 0x%016llx\n",
                     static_cast<unsigned long long>(withContext));
        wrong |= 2;
    }
    // Tearing the prototype down must still succeed after both failed creations.
    if (library.Call(hostcode::DestroyPrototype) != kSuccess)
        wrong |= 4;
    context.reset();
    library.Unload();
    std::exit(wrong);
}

TEST(Ffgl21GLLoad, AFirstInstantiationWithoutAContextFailsEveryLaterOne)
{
    // A fresh process in which nothing has loaded the library yet: re-run
    // rather than forked, which also works where there is no fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The step runs in a re-run of this test program; it passes only with exit code 0, and the
    // empty pattern accepts any stderr output.
    EXPECT_EXIT(InstantiateWithoutThenWithAContext(), ::testing::ExitedWithCode(0), "");
}

} // namespace
