// plugMain's dispatch, prototype step, instantiation sequence and boundary,
// driven through a recording instance (ProbePlugin) rather than the effect.
#include "ProbePlugin.h"

#include "FakeGL.h"
#include "GLLoader.h"
#include "GlContext.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The answer expected when a code whose success is a pointer (a name, an info block, a text)
// fails, as opposed to kFailureWord for codes that answer a number.
constexpr HostValue kNull = 0;

// Hands a record to plugMain by address, packed into a host value, in the same way the host passes
// its structs.
HostValue Word(const void* record)
{
    return HostValueFromPointer(record);
}

// Defaults to no input and no instance, which is how the prototype and record codes are called in
// these cases.
HostValue Call(HostCode code, HostValue input = 0, void* instance = nullptr)
{
    return plugMain(code, input, instance);
}

// Every case runs with a probe record published and, unless it says
// otherwise, a probe instance that the test owns (not made through plugMain).
class HostEntry : public ::testing::Test
{
protected:
    // The fixture instance comes from CreateProbe directly, so neither the prototype nor the
    // one-time GL load is touched before a case starts.
    void SetUp() override
    {
        ASSERT_EQ(CreateProbe(&instance), HostSuccess);
        // The probe script is reset after the fixture's instance is made, so that instance is not
        // counted in Probe().made. For example, the first prototype query later reads made == 1,
        // not 2.
        Probe() = ProbeScript{};
    }

    // The fixture instance is deleted directly, so no StopGL is recorded for it. DestroyPrototype
    // then leaves gPrototype null for the next case. Cases that hand the fixture instance to
    // DestroyGLInstance set it to nullptr first, which makes the delete a no-op.
    void TearDown() override
    {
        delete instance;
        Call(HostCodes::DestroyPrototype);
    }

    // Pretends the one-time GL load has succeeded, for cases about what
    // happens around StartGL.
    static void AssumeGLLoaded() { gGLLoadTried = gGLLoadOk = true; }

    // Kept as a member so the record stays published for the whole case. The GetInfo case compares
    // plugMain's answers against this record's blocks.
    ProbeRecord probeRecord;
    ffgl::PluginBase* instance = nullptr;
    // Every field is distinct and nonzero, so a copied viewport can be told apart from a zeroed
    // one. The first-instantiation case checks that its width, 640, reaches the instance.
    const Viewport viewport{1, 2, 640, 360};
};

TEST_F(HostEntry, UnhandledCodesAnswerTheFailureWordAndTouchNothing)
{
    // Gaps between the handled codes are mixed with values far out of range, up to the largest
    // 32-bit code.
    const HostCode codes[] = {1, 3, 11, 12, 14, 24, 25, 26, 27, 28, 29, 30, 42, 43, 1000, 0xFFFFFFFFu};
    const Viewport record{};
    for (HostCode code : codes) {
        // Each code is called twice, once with a real record and instance and once bare. This
        // shows that neither argument changes the answer: the upper half is zero and the lower
        // half is all ones.
        EXPECT_EQ(Call(code, Word(&record), instance), 0x00000000FFFFFFFFull) << "code " << code;
        EXPECT_EQ(Call(code), 0x00000000FFFFFFFFull) << "code " << code;
    }
    EXPECT_EQ(Probe().calls, Calls{});
    EXPECT_EQ(gPrototype, nullptr) << "code 1 is not this build's prototype code";
    // An unhandled code must not reach the prototype, the probe or the GL load at all.
    EXPECT_FALSE(gGLLoadTried);
}

TEST_F(HostEntry, ThePrototypeIsMadeOnDemandOnceAndRemadeAfterDestroy)
{
    // No prototype exists yet, so this first query makes one as a side effect.
    EXPECT_EQ(Call(HostCodes::GetParamCount), ProbePlugin::kParamCount);
    ASSERT_NE(gPrototype, nullptr);
    ffgl::PluginBase* const first = gPrototype;
    EXPECT_EQ(Call(HostCodes::CreatePrototypeV2), HostSuccess);
    EXPECT_EQ(Call(HostCodes::CreatePrototypeV2), HostSuccess);
    // The pointer is unchanged, so an explicit CreatePrototypeV2 keeps the existing prototype
    // rather than replacing it.
    EXPECT_EQ(gPrototype, first);
    EXPECT_EQ(Probe().made, 1);

    EXPECT_EQ(Call(HostCodes::DestroyPrototype), HostSuccess);
    EXPECT_EQ(gPrototype, nullptr);
    EXPECT_EQ(Probe().destroyed, 1);
    EXPECT_EQ(Probe().calls, Calls{"~Probe"}) << "the prototype gets no StopGL";
    // This exercises the branch where DestroyPrototype finds nothing to delete and still answers
    // success.
    EXPECT_EQ(Call(HostCodes::DestroyPrototype), HostSuccess) << "without a prototype";

    // After a destroy, the next query makes a fresh prototype, so the count rises to 2.
    EXPECT_EQ(Call(HostCodes::GetParamCount), ProbePlugin::kParamCount);
    EXPECT_EQ(Probe().made, 2);
}

// This factory and the next two each fail in a different way: an explicit failure, a success
// answer with no instance, and an exception. The cases expect all of them to end the same way.
std::uint32_t FactoryAnsweringFailure(ffgl::PluginBase** made)
{
    *made = nullptr;
    return HostFailure;
}

// The answer claims success, yet no instance is stored. The cases expect plugMain to treat the
// stored pointer, not the answer, as decisive.
std::uint32_t FactoryStoringNull(ffgl::PluginBase** made)
{
    *made = nullptr;
    return HostSuccess;
}

std::uint32_t FactoryThrowing(ffgl::PluginBase**)
{
    // The exception has to stop at plugMain, because the cases expect an ordinary failure answer
    // instead.
    throw std::bad_alloc();
}

// Any answer but HostFailure counts as success when an instance was stored.
std::uint32_t FactoryAnsweringSeven(ffgl::PluginBase** made)
{
    CreateProbe(made);
    return 7;
}

TEST_F(HostEntry, PrototypeCodesGiveTheirFailureAnswerWhenNoPrototypeCanBeMade)
{
    const ElementRef element{0, 0};
    // Both bounds are preset to -5, so a later check can show that a failed range query leaves the
    // host's record untouched.
    RangeQuery range{0, -5.0f, -5.0f};
    const struct
    {
        HostCode code;
        HostValue input;
        HostValue failure;
    } cases[] = {
        {HostCodes::GetParamCount, 0, kFailureWord},
        {HostCodes::GetParamName, 0, kNull},
        {HostCodes::GetParamDefault, 0, kFailureWord},
        {HostCodes::GetCapability, 5, kFailureWord},
        {HostCodes::GetParamType, 0, kFailureWord},
        {HostCodes::GetParamElementCount, 0, kFailureWord},
        {HostCodes::GetParamUsage, 0, kFailureWord},
        {HostCodes::GetExtraInfoText, 0, kNull},
        {HostCodes::CreatePrototypeV2, 0, kFailureWord},
        {HostCodes::GetParamElementName, Word(&element), kNull},
        {HostCodes::GetParamElementValue, Word(&element), kFailureWord},
        {HostCodes::GetParamRange, Word(&range), kFailureWord},
        {HostCodes::CreateGLInstance, Word(&viewport), kFailureWord},
    };
    const struct
    {
        const char* name;
        InstanceFactory factory;
    } factories[] = {{"answers HostFailure", &FactoryAnsweringFailure},
                     {"stores null", &FactoryStoringNull},
                     {"throws", &FactoryThrowing},
                     {"none registered", nullptr}};
    // Each pass builds a record around its factory, and every case expects that record's factory
    // to be the one plugMain uses.
    for (const auto& factory : factories) {
        PluginInfo record(factory.factory, "FAIL", "Failing", 2, 1, 2, 1, 0, "", "", 0, nullptr);
        for (const auto& c : cases) {
            EXPECT_EQ(Call(c.code, c.input), c.failure) << "code " << c.code << ", factory " << factory.name;
            // A failed make leaves gPrototype null, so every later code tries the factory again
            // rather than reusing a half-made prototype.
            EXPECT_EQ(gPrototype, nullptr) << "code " << c.code << ", factory " << factory.name;
        }
    }
    EXPECT_EQ(range.min, -5.0f) << "a failed range query writes nothing";
    EXPECT_FALSE(gGLLoadTried) << "CreateGLInstance fails before its GL step";

    // The answer is 7, not HostSuccess, but an instance was stored, so the prototype query
    // succeeds.
    PluginInfo record(&FactoryAnsweringSeven, "SEVN", "Seven", 2, 1, 2, 1, 0, "", "", 0, nullptr);
    EXPECT_EQ(Call(HostCodes::GetParamCount), ProbePlugin::kParamCount);
}

TEST_F(HostEntry, WithoutARecordTheRecordCodesAnswerNullAndNothingIsMade)
{
    // With no record published, there is no factory to call. The pointer codes answer kNull, and
    // the counting and instantiation codes answer kFailureWord.
    gPluginInfo = nullptr;
    EXPECT_EQ(Call(HostCodes::GetInfo), kNull);
    EXPECT_EQ(Call(HostCodes::GetExtendedInfo), kNull);
    EXPECT_EQ(Call(HostCodes::GetParamCount), kFailureWord);
    EXPECT_EQ(Call(HostCodes::CreatePrototypeV2), kFailureWord);
    EXPECT_EQ(Call(HostCodes::CreateGLInstance, Word(&viewport)), kFailureWord);
    EXPECT_EQ(Probe().made, 0);
    EXPECT_FALSE(gGLLoadTried);
}

TEST_F(HostEntry, GetInfoAndGetExtendedInfoAnswerTheRecordsBlocks)
{
    // Both answers are the addresses of blocks inside the published record, and neither needs a
    // prototype.
    EXPECT_EQ(Call(HostCodes::GetInfo), Word(probeRecord.record.InfoBlock()));
    EXPECT_EQ(Call(HostCodes::GetExtendedInfo), Word(probeRecord.record.ExtendedBlock()));
    EXPECT_EQ(gPrototype, nullptr);
}

TEST_F(HostEntry, ANullRecordFailsTheCodeWithoutCallingAnything)
{
    // Every code here takes a record by pointer. An input of 0 must fail before the instance or
    // the prototype is used, even though a live instance is passed.
    const struct
    {
        HostCode code;
        HostValue failure;
    } cases[] = {
        {HostCodes::SetParamValue, kFailureWord},        {HostCodes::ProcessGLFrame, kFailureWord},
        {HostCodes::CreateGLInstance, kFailureWord},     {HostCodes::SetHostTime, kFailureWord},
        {HostCodes::SetViewport, kFailureWord},          {HostCodes::GetParamElementName, kNull},
        {HostCodes::GetParamElementValue, kFailureWord}, {HostCodes::SetParamElementValue, kFailureWord},
        {HostCodes::SetBeatInfo, kFailureWord},          {HostCodes::SetHostInfo, kFailureWord},
        {HostCodes::GetParamRange, kFailureWord},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.code, 0, instance), c.failure) << "code " << c.code;
    EXPECT_EQ(Probe().calls, Calls{});
    EXPECT_EQ(Probe().made, 0) << "no prototype and no instance was made";
    EXPECT_FALSE(gGLLoadTried);
    // The flag stays false, so not even the attach step that precedes a frame ran.
    EXPECT_FALSE(instance->attached);
}

TEST_F(HostEntry, ANullInstanceFailsTheCodeWithoutCallingAnything)
{
    const ParamValueInput value{0, 0};
    const FrameInput frame{0, nullptr};
    const double time = 1.0;
    const ElementValueInput element{2, 0, 1.0f};
    const BeatInfo beat{90.0f, 0.5f};
    const HostInfo host{"Host", "1"};
    // Codes and inputs share HostValue so they fit in one table. The code is narrowed back to
    // HostCode before each call.
    const HostValue cases[][2] = {
        {HostCodes::GetParamDisplayText, 0},
        {HostCodes::SetParamValue, Word(&value)},
        {HostCodes::GetParamValue, 0},
        {HostCodes::GetInputStatus, 0},
        {HostCodes::ProcessGLFrame, Word(&frame)},
        {HostCodes::DestroyGLInstance, 0},
        {HostCodes::SetHostTime, Word(&time)},
        {HostCodes::AttachInstance, 0},
        {HostCodes::DetachInstance, 0},
        {HostCodes::SetViewport, Word(&viewport)},
        {HostCodes::SetParamElementValue, Word(&element)},
        {HostCodes::SetBeatInfo, Word(&beat)},
        {HostCodes::SetHostInfo, Word(&host)},
        {HostCodes::SetHostSampleRate, 44100},
    };
    for (const auto& c : cases) {
        // Every input is valid, so only the null instance can explain the failure.
        const auto code = static_cast<HostCode>(c[0]);
        // GetParamDisplayText too: the full failure word, not null.
        EXPECT_EQ(Call(code, c[1], nullptr), 0x00000000FFFFFFFFull) << "code " << code;
    }
    EXPECT_EQ(Probe().calls, Calls{});
    EXPECT_EQ(Probe().made, 0);
}

TEST_F(HostEntry, CapabilitiesAreAnsweredByThePrototype)
{
    // Pairs of {capability, expected answer}. Capabilities 0 and 0xFFFFFFFF are unknown to the
    // probe and expect 0, not the failure word.
    const std::uint32_t cases[][2] = {
        {4, 0}, {5, 1},           {10, ProbePlugin::kMinInputs}, {11, ProbePlugin::kMaxInputs},
        {0, 0}, {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(HostCodes::GetCapability, c[0]), HostValue{c[1]}) << "capability " << c[0];
}

TEST_F(HostEntry, PrototypeQueriesAnswerFromTheRegistry)
{
    EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(Call(HostCodes::GetParamName, 1))), "Beta");
    // An index equal to the parameter count is one past the last parameter. The name query answers
    // null there, and the default and type queries answer kFailureWord.
    EXPECT_EQ(Call(HostCodes::GetParamName, ProbePlugin::kParamCount), kNull);
    // Float results travel as the float's bit pattern in the low half of the answer.
    EXPECT_EQ(Call(HostCodes::GetParamDefault, 1), HostValue{FloatBits(0.75f)});
    EXPECT_EQ(Call(HostCodes::GetParamDefault, ProbePlugin::kParamCount), kFailureWord);
    EXPECT_EQ(Call(HostCodes::GetParamType, 3), HostValue{11});
    EXPECT_EQ(Call(HostCodes::GetParamType, ProbePlugin::kParamCount), kFailureWord);
    EXPECT_EQ(Call(HostCodes::GetParamElementCount, 2), HostValue{4});
    EXPECT_EQ(Call(HostCodes::GetParamUsage, 2), HostValue{0});
    EXPECT_EQ(Call(HostCodes::GetExtraInfoText), kNull);

    const ElementRef hard{3, 1};
    EXPECT_STREQ(
        static_cast<const char*>(PointerFromHostValue(Call(HostCodes::GetParamElementName, Word(&hard)))),
        "Hard");
    const ElementRef seventh{3, 7};
    // The element value is also a float bit pattern: element 7 of parameter 3 reads 7.0.
    EXPECT_EQ(Call(HostCodes::GetParamElementValue, Word(&seventh)), HostValue{FloatBits(7.0f)});

    // The range query succeeds with 0 to 1 for every index, including one past the end and the
    // largest 32-bit value.
    for (std::uint32_t index : {0u, ProbePlugin::kParamCount, 0xFFFFFFFFu}) {
        RangeQuery range{index, -5.0f, -5.0f};
        EXPECT_EQ(Call(HostCodes::GetParamRange, Word(&range)), HostValue{HostSuccess}) << "index " << index;
        EXPECT_EQ(range.min, 0.0f) << "index " << index;
        EXPECT_EQ(range.max, 1.0f) << "index " << index;
    }
    // All of these queries share the single prototype made by the first one.
    EXPECT_EQ(Probe().made, 1);
}

TEST_F(HostEntry, ElementWritesGoToTheInstanceAndElementReadsToThePrototype)
{
    const ElementValueInput write{2, 3, 9.5f};
    EXPECT_EQ(Call(HostCodes::SetParamElementValue, Word(&write), instance), HostValue{HostSuccess});
    const ElementRef read{2, 3};
    // The read goes to the prototype, whose element still holds 0.0, even though an instance is
    // passed and has just been written.
    EXPECT_EQ(Call(HostCodes::GetParamElementValue, Word(&read), instance), HostValue{FloatBits(0.0f)});
    HostValue own = 0;
    // Asking the instance itself shows that the write of 9.5 landed there.
    EXPECT_EQ(*instance->QueryElementValue(2, 3, &own), HostValue{FloatBits(9.5f)});

    // Parameter 2 has 4 elements, so index 4 is past the end and the write fails.
    const ElementValueInput pastTheEnd{2, 4, 1.0f};
    EXPECT_EQ(Call(HostCodes::SetParamElementValue, Word(&pastTheEnd), instance), kFailureWord);
}

TEST_F(HostEntry, InstanceCodesReachTheirOperationAndAnswerItsResult)
{
    // The upper half is filled with junk, so the case expects only the low 32 bits to be read as
    // the float 2.0.
    const ParamValueInput value{1, 0xDEADBEEF00000000ull | FloatBits(2.0f)};
    alignas(8) unsigned char timeBytes[16] = {};
    const double time = 12.5;
    std::memcpy(timeBytes + 1, &time, sizeof time); // the host's double need not be aligned
    // Every field differs from the fixture viewport, so the check below proves that the new one
    // was copied.
    const Viewport changed{5, 6, 1280, 720};
    const BeatInfo beat{-10.0f, 0.25f};
    const HostInfo host{"Host", "4.2"};
    Probe().renderAnswer = 77;

    const struct
    {
        HostCode code;
        HostValue input;
        const char* operation;
        HostValue answer;
    } cases[] = {
        {HostCodes::SetParamValue, Word(&value), "ApplyParamValue", HostSuccess},
        {HostCodes::GetParamValue, 1, "ReadParamValue", FloatBits(2.0f)},
        {HostCodes::GetParamValue, ProbePlugin::kParamCount, "ReadParamValue", kFailureWord},
        {HostCodes::GetParamDisplayText, ProbePlugin::kParamCount, "ParamDisplayText", kFailureWord},
        {HostCodes::GetInputStatus, ProbePlugin::kMaxInputs - 1, "InputStatus", 1},
        {HostCodes::GetInputStatus, ProbePlugin::kMaxInputs, "InputStatus", kFailureWord},
        {HostCodes::SetHostTime, Word(timeBytes + 1), "UpdateTime", HostSuccess},
        {HostCodes::SetViewport, Word(&changed), "ChangeViewport", HostSuccess},
        {HostCodes::SetBeatInfo, Word(&beat), "UpdateBeat", HostSuccess},
        {HostCodes::SetHostInfo, Word(&host), "StoreHostInfo", HostSuccess},
        {HostCodes::SetHostSampleRate, 0xABCD000000000000ull | 48000u, "UpdateSampleRate", HostSuccess},
        {HostCodes::DetachInstance, 0, "Detach", HostSuccess},
    };
    for (const auto& c : cases) {
        // The list is cleared for each case, so the comparison below proves that exactly one named
        // operation ran.
        Probe().calls.clear();
        // GetParamValue is traced in order: the value 2.0 set by the first case is read back as
        // its float bits.
        EXPECT_EQ(Call(c.code, c.input, instance), c.answer) << "code " << c.code;
        EXPECT_EQ(Probe().calls, Calls{c.operation}) << "code " << c.code;
    }

    // The answer is the address of gDisplayText's buffer. The text is parameter 1's value, 2.0,
    // formatted with six decimals as "2.000000".
    const HostValue text = Call(HostCodes::GetParamDisplayText, 1, instance);
    EXPECT_EQ(PointerFromHostValue(text), gDisplayText.c_str());
    EXPECT_STREQ(gDisplayText.c_str(), "2.000000");
    // 12.5 arrived through the misaligned address, so the double was read without assuming
    // alignment.
    EXPECT_EQ(instance->hostTime, 12.5);
    EXPECT_EQ(instance->viewport.x, 5u);
    EXPECT_EQ(instance->viewport.height, 720u);
    EXPECT_EQ(instance->bpm, -10.0f);
    EXPECT_EQ(instance->phase, 0.25f);
    EXPECT_EQ(instance->hostName, "Host");
    EXPECT_EQ(instance->hostVersion, "4.2");
    // 48000 is the low half of the input; the upper half was set to junk.
    EXPECT_EQ(instance->sampleRate, 48000u) << "the rate is the low half of the input";
    EXPECT_EQ(gPrototype, nullptr) << "instance codes never make the prototype";
}

TEST_F(HostEntry, AFirstFrameAttachesTheInstanceOnceWhateverAttachAnswers)
{
    const FrameInput frame{0, nullptr};
    Probe().attachAnswer = 9;
    // With the render answer all ones, every frame is expected to answer kFailureWord.
    Probe().renderAnswer = 0xFFFFFFFFu;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call(HostCodes::ProcessGLFrame, Word(&frame), instance), kFailureWord) << "frame " << i;
    // Attach appears once, even though it answered 9, not 0. After it, the frame path alone marks
    // the instance attached.
    EXPECT_EQ(Probe().calls, (Calls{"Attach", "RenderFrame", "RenderFrame", "RenderFrame"}));
    EXPECT_TRUE(instance->attached);
}

TEST_F(HostEntry, OnlyAZeroAnswerOfAttachOrDetachChangesTheFlag)
{
    const FrameInput frame{0, nullptr};
    Probe().attachAnswer = 5;
    // A direct AttachInstance passes through the hook's answer, here 5, and leaves the flag false
    // because that answer is not 0.
    EXPECT_EQ(Call(HostCodes::AttachInstance, 0, instance), HostValue{5});
    EXPECT_FALSE(instance->attached);
    // The flag is still false, so this frame calls Attach again, then renders, and sets the flag
    // regardless of the 5.
    Call(HostCodes::ProcessGLFrame, Word(&frame), instance);
    EXPECT_TRUE(instance->attached);

    Probe().detachAnswer = 6;
    // Detach answering 6 leaves the flag set. Only the following zero answer clears it.
    EXPECT_EQ(Call(HostCodes::DetachInstance, 0, instance), HostValue{6});
    EXPECT_TRUE(instance->attached);
    Probe().detachAnswer = 0;
    EXPECT_EQ(Call(HostCodes::DetachInstance, 0, instance), HostValue{0});
    EXPECT_FALSE(instance->attached);

    Probe().attachAnswer = 0;
    EXPECT_EQ(Call(HostCodes::AttachInstance, 0, instance), HostValue{0});
    EXPECT_TRUE(instance->attached);
    // Detach answers 0, so the flag is cleared, and the next frame attaches again before
    // rendering.
    Call(HostCodes::DetachInstance, 0, instance);
    Call(HostCodes::ProcessGLFrame, Word(&frame), instance);
    EXPECT_EQ(Probe().calls, (Calls{"Attach", "Attach", "RenderFrame", "Detach", "Detach", "Attach", "Detach",
                                    "Attach", "RenderFrame"}));
}

TEST_F(HostEntry, DestroyGLInstanceDetachesOnlyAnAttachedInstance)
{
    ffgl::PluginBase* attached = nullptr;
    CreateProbe(&attached);
    attached->attached = true;
    // Whatever Detach answers, the instance is still stopped and deleted, and the host is told
    // success.
    Probe().detachAnswer = 3; // ignored
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, attached), HostValue{HostSuccess});
    EXPECT_EQ(Probe().calls, (Calls{"Detach", "StopGL", "~Probe"}));

    Probe().calls.clear();
    // The fixture instance was never attached, so no Detach is recorded, only StopGL and the
    // delete.
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, instance), HostValue{HostSuccess});
    // plugMain has already deleted the instance. Nulling it keeps TearDown from deleting it a
    // second time.
    instance = nullptr;
    EXPECT_EQ(Probe().calls, (Calls{"StopGL", "~Probe"}));
}

// The instance is gone once DestroyGLInstance returns, whatever its hooks
// did, so the host is told success and never uses the pointer again.
TEST_F(HostEntry, DestroyGLInstanceDeletesAndAnswersSuccessWhenAHookThrows)
{
    const struct
    {
        const char* throwIn;
        Calls expected;
    } cases[] = {
        {"Detach", {"Detach", "StopGL", "~Probe"}},
        {"StopGL", {"Detach", "StopGL", "~Probe"}},
    };
    for (const auto& c : cases) {
        ffgl::PluginBase* attached = nullptr;
        CreateProbe(&attached);
        attached->attached = true;
        Probe().calls.clear();
        Probe().throwIn = c.throwIn;
        // A snapshot of the counter lets the check below prove exactly one deletion per case.
        const int destroyed = Probe().destroyed;
        EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, attached), HostValue{HostSuccess}) << c.throwIn;
        EXPECT_EQ(Probe().calls, c.expected) << c.throwIn;
        EXPECT_EQ(Probe().destroyed, destroyed + 1) << c.throwIn << ": deleted once";
    }
}

TEST_F(HostEntry, CreateGLInstanceWithANullViewportMakesNothing)
{
    // An input of 0 fails before the prototype step and before the GL load, so both GL flags stay
    // false.
    EXPECT_EQ(Call(HostCodes::CreateGLInstance, 0), kFailureWord);
    EXPECT_EQ(gPrototype, nullptr);
    EXPECT_EQ(Probe().made, 0);
    EXPECT_FALSE(gGLLoadTried);
    EXPECT_FALSE(gGLLoadOk);
}

TEST_F(HostEntry, AFailedGLLoadFailsEveryInstantiationWithoutASecondLoad)
{
    // The fake resolver finds no entry points, so the one-time GL load fails.
    testhost::fakegl::Settings noEntryPoints;
    noEntryPoints.noEntryPoints = true;
    testhost::fakegl::Reset(noEntryPoints);
    SetGLResolver(&testhost::fakegl::Resolve);
    EXPECT_EQ(Call(HostCodes::CreateGLInstance, Word(&viewport)), kFailureWord);
    EXPECT_TRUE(gGLLoadTried);
    EXPECT_FALSE(gGLLoadOk);
    const std::size_t resolverCalls = testhost::fakegl::LookupCount();
    EXPECT_GT(resolverCalls, 0u);
    // The prototype is made before the GL step, so it survives the failed load.
    EXPECT_NE(gPrototype, nullptr) << "the first instantiation makes the prototype first";
    // Two objects were made: the prototype and the new instance, which was then deleted.
    EXPECT_EQ(Probe().made, 2);
    // StartGL never ran, so the deleted instance gets no StopGL either.
    EXPECT_EQ(Probe().calls, Calls{"~Probe"}) << "the new instance is deleted without StopGL";

    Probe().calls.clear();
    EXPECT_EQ(Call(HostCodes::CreateGLInstance, Word(&viewport)), kFailureWord);
    // The lookup count is unchanged, so the failed load is remembered and not retried. Each later
    // instantiation fails at once.
    EXPECT_EQ(testhost::fakegl::LookupCount(), resolverCalls) << "no second load";
    EXPECT_EQ(Probe().calls, Calls{"~Probe"});
    EXPECT_EQ(Probe().made - Probe().destroyed, 1) << "only the prototype is left";
    EXPECT_EQ(Call(HostCodes::GetParamCount), ProbePlugin::kParamCount) << "the prototype does not need GL";
    // Clearing the resolver keeps this case's fake from reaching later cases.
    SetGLResolver(nullptr);
}

TEST_F(HostEntry, AFailedStartGLStopsAndDeletesTheInstance)
{
    // Marking the load as done skips it, so the case reaches StartGL directly.
    AssumeGLLoaded();
    // Both a 1 and an all-ones answer count as StartGL failing. Each leads to StopGL and then the
    // delete.
    for (std::uint32_t startAnswer : {1u, 0xFFFFFFFFu}) {
        Probe().calls.clear();
        Probe().startAnswer = startAnswer;
        EXPECT_EQ(Call(HostCodes::CreateGLInstance, Word(&viewport)), kFailureWord)
            << "StartGL " << startAnswer;
        EXPECT_EQ(Probe().calls, (Calls{"StartGL", "StopGL", "~Probe"})) << "StartGL " << startAnswer;
    }
    EXPECT_TRUE(gGLLoadOk) << "the load stands";
    // The two failed instances are gone and only the prototype remains, so the difference is 1.
    EXPECT_EQ(Probe().made - Probe().destroyed, 1) << "only the prototype is left";
}

TEST_F(HostEntry, ThrowsBelowTheBoundaryEndAsTheCodesFailureAnswer)
{
    AssumeGLLoaded();
    const ParamValueInput value{0, 0};
    const FrameInput frame{0, nullptr};
    const struct
    {
        const char* operation;
        HostCode code;
        HostValue input;
        ffgl::PluginBase* target;
        HostValue failure;
    } cases[] = {
        {"ParamDisplayText", HostCodes::GetParamDisplayText, 0, instance, kFailureWord},
        {"ApplyParamValue", HostCodes::SetParamValue, Word(&value), instance, kFailureWord},
        {"RenderFrame", HostCodes::ProcessGLFrame, Word(&frame), instance, kFailureWord},
        {"factory", HostCodes::GetParamName, 0, nullptr, kNull},
        {"factory", HostCodes::GetParamCount, 0, nullptr, kFailureWord},
        {"ExtraInfoText", HostCodes::GetExtraInfoText, 0, nullptr, kNull},
        {"StartGL", HostCodes::CreateGLInstance, Word(&viewport), nullptr, kFailureWord},
    };
    for (const auto& c : cases) {
        Probe().throwIn = c.operation;
        EXPECT_EQ(Call(c.code, c.input, c.target), c.failure) << c.operation << " throwing, code " << c.code;
    }
    // The last two calls recorded show that a throwing StartGL still gets StopGL before the
    // delete.
    EXPECT_EQ(Probe().calls.back(), "~Probe") << "a throwing StartGL";
    EXPECT_EQ(Probe().calls.end()[-2], "StopGL") << "a throwing StartGL";
    EXPECT_EQ(Probe().made - Probe().destroyed, 1) << "only the prototype is left";
}

TEST_F(HostEntry, TheFirstInstantiationMakesThePrototypeLoadsGLOnceAndStarts)
{
    std::string error;
    // A real core-profile context is needed here so the GL load can succeed.
    auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_NE(context, nullptr) << error;
    testhost::fakegl::Settings overTheDriver;
    // The fake layers over the driver's resolver, so it can count lookups while the real entry
    // points still load.
    overTheDriver.base = &testhost::GlContext::Resolve;
    testhost::fakegl::Reset(overTheDriver);
    SetGLResolver(&testhost::fakegl::Resolve);

    const HostValue first = Call(HostCodes::CreateGLInstance, Word(&viewport));
    ASSERT_NE(first, kFailureWord);
    // On success, the answer is the new instance's address, packed as a host value.
    auto* made = static_cast<ffgl::PluginBase*>(PointerFromHostValue(first));
    EXPECT_NE(gPrototype, nullptr);
    EXPECT_NE(gPrototype, made);
    EXPECT_TRUE(gGLLoadTried);
    EXPECT_TRUE(gGLLoadOk);
    EXPECT_EQ(made->selfPointer, made);
    EXPECT_FALSE(made->attached);
    EXPECT_EQ(made->viewport.width, 640u);
    // StartGL is the only recorded call. Making the prototype and the instance adds nothing to the
    // call list.
    EXPECT_EQ(Probe().calls, Calls{"StartGL"});

    const std::size_t resolverCalls = testhost::fakegl::LookupCount();
    EXPECT_GT(resolverCalls, 0u);
    const HostValue second = Call(HostCodes::CreateGLInstance, Word(&viewport));
    EXPECT_NE(second, kFailureWord);
    EXPECT_NE(second, first);
    EXPECT_EQ(testhost::fakegl::LookupCount(), resolverCalls)
        << "the entry points are loaded once per process";
    // Three objects were made: the prototype plus two instances. Only the first instantiation made
    // the prototype.
    EXPECT_EQ(Probe().made, 3);

    // Both instances are destroyed through plugMain, so TearDown is left with only the fixture
    // instance and the prototype.
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, made), HostValue{HostSuccess});
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, PointerFromHostValue(second)), HostValue{HostSuccess});
    SetGLResolver(nullptr);
}

} // namespace
