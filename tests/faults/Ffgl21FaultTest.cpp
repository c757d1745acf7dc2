// The FFGL 2.1 build when memory runs out: every host-code sequence that
// allocates is run with its 1st, 2nd, 3rd ... allocation refused. Each
// refusal must end as that code's failure answer, leave nothing allocated and
// nothing half-made, and the same call must succeed right after.
//
// The build runs on the fake GL driver, so every allocation seen is the
// plug-in's own (and the entry-point loader's).
#include "FaultSupport.h"

#include "EffectFactory.h"
#include "FakeGL.h"
#include "GLLoader.h"
#include "ParamFloat.h"
#include "PluginBase.h"
#include "PluginInfo.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

namespace {

using faults::Outcome;
using faults::Word;

constexpr std::uint32_t kParams = 16; // the unit identity's N
constexpr HostValue kNull = 0;

const faults::Build kBuild{&plugMain, HostCodes::CreatePrototypeV2, kFailureWord,
                           [] { return gPrototype != nullptr; }};

HostValue Call(HostCode code, HostValue input = 0, void* instance = nullptr)
{
    return plugMain(code, input, instance);
}

// The fake driver as a GL 4.1 context that lists two extensions, so that the
// loader has an extension list to copy.
testhost::fakegl::Settings WithExtensions(int count)
{
    testhost::fakegl::Settings settings;
    settings.extensionCount = count;
    return settings;
}

class Ffgl21Faults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testhost::fakegl::Reset(WithExtensions(2));
        SetGLResolver(&testhost::fakegl::Resolve);
        Call(HostCodes::DestroyPrototype);
    }

    void TearDown() override
    {
        Call(HostCodes::DestroyPrototype);
        SetGLResolver(nullptr);
    }

    // The first one loads GL.
    void* MakeInstance() { return faults::MakeInstance(kBuild, viewport); }

    const Viewport viewport{0, 0, 64, 48};
};

// The record of the library is made at load, where nothing may throw. When
// a text cannot be copied the record is not registered, and every code
// answers as it does without a record (GetInfo null); extended data that
// cannot be copied is registered as none.
TEST_F(Ffgl21Faults, RecordIsWholeOrNotRegisteredWhateverCopyIsRefused)
{
    static const char kDescription[] = "Dummy plugin with 16 parameters";
    static const char kAbout[] = "v2.1 (ffgl21-x64) by a maker (mail). For support visit a page";
    static const unsigned char kData[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    PluginInfo* const registered = gPluginInfo;

    alignas(PluginInfo) unsigned char storage[sizeof(PluginInfo)];
    struct Seen
    {
        bool published = false;
        HostValue info = 0, extendedInfo = 0, count = 0, instance = 0;
        PluginExtendedInfoBlock extended{};
        bool descriptionEqual = false, aboutEqual = false, dataEqual = false;
        bool unpublished = false;
    } seen;
    const Viewport viewport{0, 0, 8, 8};

    const faults::Sweep sweep = faults::SweepAllocations(
        [&] {
            seen = Seen{};
            gPluginInfo = nullptr;
        },
        [&] {
            PluginInfo* record =
                new (storage) PluginInfo(&CreateQvorKnobscatter, "_K16", "_Knobscatter16", 2, 1, 2, 1, 0,
                                         kDescription, kAbout, sizeof kData, kData);
            seen.published = gPluginInfo == record;
            seen.info = Call(HostCodes::GetInfo);
            seen.extendedInfo = Call(HostCodes::GetExtendedInfo);
            if (!seen.published) { // these would make instances if there were a record
                seen.count = Call(HostCodes::GetParamCount);
                seen.instance = Call(HostCodes::CreateGLInstance, Word(&viewport));
            }
            seen.extended = *record->ExtendedBlock();
            const PluginExtendedInfoBlock& extended = seen.extended;
            seen.descriptionEqual =
                extended.description != nullptr && std::strcmp(extended.description, kDescription) == 0;
            seen.aboutEqual = extended.about != nullptr && std::strcmp(extended.about, kAbout) == 0;
            seen.dataEqual = extended.extendedData != nullptr &&
                             std::memcmp(extended.extendedData, kData, sizeof kData) == 0;
            record->~PluginInfo();
            seen.unpublished = gPluginInfo == nullptr;
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            gPluginInfo = registered;
            const bool textRefused = outcome.refused && k <= 2;
            EXPECT_EQ(seen.published, !textRefused);
            if (seen.published) {
                EXPECT_EQ(seen.info, Word(storage));
                EXPECT_EQ(seen.extendedInfo, Word(storage + 32));
                EXPECT_TRUE(seen.descriptionEqual);
                EXPECT_TRUE(seen.aboutEqual);
            } else {
                EXPECT_EQ(seen.info, kNull);
                EXPECT_EQ(seen.extendedInfo, kNull);
                EXPECT_EQ(seen.count, kFailureWord);
                EXPECT_EQ(seen.instance, kFailureWord);
            }
            if (seen.extended.extendedDataSize != 0) {
                EXPECT_EQ(seen.extended.extendedDataSize, sizeof kData);
                EXPECT_TRUE(seen.dataEqual);
            } else {
                EXPECT_TRUE(outcome.refused) << "the data is left out only when its copy was refused";
                EXPECT_EQ(seen.extended.extendedData, nullptr);
            }
            EXPECT_TRUE(seen.unpublished);
            EXPECT_EQ(outcome.outstanding, 0u) << "the record frees what it copied, and only that";
        });
    EXPECT_EQ(sweep.cleanAllocations, 3u) << "description, about text and extended data are copied";
}

// Every code that the prototype answers, made on demand. Its failure answer
// when the prototype cannot be made, and its answer when it can.
TEST_F(Ffgl21Faults, PrototypeCodesAnswerTheirFailureWhenThePrototypeCannotBeMade)
{
    static const ElementRef element{0, 0};
    static RangeQuery range{};
    const std::vector<faults::CodeCase> cases = {
        {"CreatePrototypeV2", HostCodes::CreatePrototypeV2, 0, HostSuccess, kFailureWord},
        {"GetParamCount", HostCodes::GetParamCount, 0, kParams, kFailureWord},
        {"GetParamName", HostCodes::GetParamName, 0, faults::kAnyText, kNull, "Param 01"},
        {"GetParamDefault", HostCodes::GetParamDefault, 0, FloatBits(0.0f), kFailureWord},
        {"GetCapability HostTime", HostCodes::GetCapability, 5, 1, kFailureWord},
        {"GetParamType", HostCodes::GetParamType, 0, static_cast<HostValue>(ParamType::Float), kFailureWord},
        {"GetParamElementCount", HostCodes::GetParamElementCount, 0, kFailureWord, kFailureWord},
        {"GetParamUsage", HostCodes::GetParamUsage, 0, kFailureWord, kFailureWord},
        {"GetExtraInfoText", HostCodes::GetExtraInfoText, 0, kNull, kNull},
        {"GetParamElementName", HostCodes::GetParamElementName, Word(&element), kNull, kNull},
        {"GetParamElementValue", HostCodes::GetParamElementValue, Word(&element), kFailureWord, kFailureWord},
        {"GetParamRange", HostCodes::GetParamRange, Word(&range), HostSuccess, kFailureWord},
    };
    for (const faults::CodeCase& codeCase : cases) {
        SCOPED_TRACE(codeCase.name);
        const faults::Sweep sweep = faults::SweepPrototypeCode(
            kBuild, codeCase,
            [&] {
                range = RangeQuery{0, -7.0f, -7.0f};
            },
            [&](bool succeeded) {
                // The record is written only when the query is answered.
                if (codeCase.code != HostCodes::GetParamRange)
                    return;
                EXPECT_EQ(range.min, succeeded ? 0.0f : -7.0f);
                EXPECT_EQ(range.max, succeeded ? 1.0f : -7.0f);
            });
        EXPECT_GT(sweep.refusedRuns, kParams) << "the prototype and each of its parameters are allocated";
    }
}

// With GL loaded, CreateGLInstance makes the prototype when there is none,
// then the instance, then starts it. Any refusal fails it with the failure
// word and leaves no instance; a prototype it made stays, as it would for
// any prototype code.
TEST_F(Ffgl21Faults, CreateGLInstanceLeavesNoInstanceBehindWhenAnAllocationIsRefused)
{
    Call(HostCodes::DestroyGLInstance, 0, MakeInstance()); // loads GL
    ASSERT_TRUE(gGLLoadOk);

    for (const bool prototypeFirst : {false, true}) {
        SCOPED_TRACE(prototypeFirst ? "prototype made before" : "no prototype before");
        const faults::Sweep sweep =
            faults::SweepCreateGLInstance(kBuild, prototypeFirst, viewport,
                                          [](void*) { EXPECT_EQ(Call(HostCodes::GetParamCount), kParams); });
        EXPECT_GT(sweep.refusedRuns, kParams);
    }
}

// The first CreateGLInstance of the process also loads the GL entry points.
// The loader copies the context's extension list, which this build never
// reads: a refusal there must not fail the load, or GL would stay off for
// the life of the process. Refusals before the GL step leave the load untried.
TEST_F(Ffgl21Faults, RefusalDuringTheFirstGLLoadDoesNotTurnGLOff)
{
    ASSERT_EQ(Call(HostCodes::CreatePrototypeV2), HostSuccess);
    const std::size_t factory = faults::CountAllocations([] {
        ffgl::PluginBase* instance = nullptr;
        CreateQvorKnobscatter(&instance);
        delete instance;
    });
    HostValue made = 0;
    bool tried = false, loaded = false;
    const auto createAndDestroy = [&] {
        made = Call(HostCodes::CreateGLInstance, Word(&viewport));
        tried = gGLLoadTried;
        loaded = gGLLoadOk;
        if (made != kFailureWord)
            Call(HostCodes::DestroyGLInstance, 0, PointerFromHostValue(made));
    };
    gGLLoadTried = gGLLoadOk = false;
    const std::size_t withLoad = faults::CountAllocations(createAndDestroy);
    const std::size_t withoutLoad = faults::CountAllocations(createAndDestroy);
    ASSERT_GT(withLoad, withoutLoad) << "the loader copies the extension list";
    const std::size_t loader = withLoad - withoutLoad;

    const faults::Sweep sweep = faults::SweepAllocations(
        [&] { gGLLoadTried = gGLLoadOk = false; }, createAndDestroy,
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            const bool inFactory = outcome.refused && k <= factory;
            const bool inLoader = outcome.refused && k > factory && k <= factory + loader;
            EXPECT_EQ(tried, !inFactory) << "the GL step is reached only by a made instance";
            EXPECT_EQ(loaded, !inFactory);
            EXPECT_EQ(made == kFailureWord, outcome.refused && !inLoader)
                << "only a refusal in the extension list, which is not needed, lets it succeed";
            EXPECT_EQ(outcome.outstanding, 0u);
            void* const next = MakeInstance();
            EXPECT_NE(next, nullptr) << "the next CreateGLInstance succeeds";
            Call(HostCodes::DestroyGLInstance, 0, next);
        });
    EXPECT_EQ(sweep.cleanAllocations, withLoad);
}

// The same holds for a GL 3+ context that lists no extension at all, for
// which the loader has no list to copy either.
TEST_F(Ffgl21Faults, AContextThatListsNoExtensionLoads)
{
    testhost::fakegl::Set(WithExtensions(0));
    gGLLoadTried = gGLLoadOk = false;
    void* const instance = MakeInstance();
    EXPECT_TRUE(gGLLoadOk);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

// The shared display text reserves room for the longest text at load, so a
// display text takes no memory. When that room could not be had at load
// (each run starts without it), the longest text needs memory; without it
// the code answers its failure word and the shared text keeps what it held.
TEST_F(Ffgl21Faults, DisplayTextAnswersTheFailureWordAndKeepsTheSharedText)
{
    void* const instance = MakeInstance();
    ASSERT_NE(instance, nullptr);
    const ParamValueInput longest{0, FloatBits(-FLT_MAX)};
    ASSERT_EQ(Call(HostCodes::SetParamValue, Word(&longest), instance), HostSuccess);
    const std::string expected = "-340282346638528859811704183484516925440.000000";

    HostValue answer = 0;
    char shown[64] = {};
    const faults::Sweep sweep = faults::SweepAllocations(
        [&] {
            answer = 0;
            shown[0] = '\0';
            std::string().swap(gDisplayText); // as if the reservation at load had failed
            // The shared text holds a short one before each run.
            ASSERT_NE(Call(HostCodes::GetParamDisplayText, 1, instance), kFailureWord);
        },
        [&] {
            answer = Call(HostCodes::GetParamDisplayText, 0, instance);
            if (answer != kFailureWord)
                std::strncpy(shown, static_cast<const char*>(PointerFromHostValue(answer)), sizeof shown - 1);
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            if (outcome.refused) {
                EXPECT_EQ(answer, kFailureWord);
                EXPECT_EQ(gDisplayText, "0.000000") << "the shared text is kept";
                EXPECT_EQ(outcome.outstanding, 0u);
            } else {
                EXPECT_EQ(shown, expected);
                EXPECT_EQ(outcome.outstanding, 1u) << "only the shared text's new storage is kept";
            }
            const HostValue next = Call(HostCodes::GetParamDisplayText, 0, instance);
            ASSERT_NE(next, kFailureWord) << "the next display text succeeds";
            EXPECT_EQ(static_cast<const char*>(PointerFromHostValue(next)), expected);
        });
    EXPECT_GE(sweep.refusedRuns, 1u) << "a 47-character text needs memory";
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

TEST_F(Ffgl21Faults, DisplayTextTakesNoMemoryWithTheRoomReservedAtLoad)
{
    void* const instance = MakeInstance();
    ASSERT_NE(instance, nullptr);
    gDisplayText.reserve(47);
    const ParamValueInput longest{0, FloatBits(-FLT_MAX)};
    ASSERT_EQ(Call(HostCodes::SetParamValue, Word(&longest), instance), HostSuccess);
    HostValue answer = 0;
    const faults::Sweep sweep = faults::SweepAllocations(
        [&] { answer = 0; }, [&] { answer = Call(HostCodes::GetParamDisplayText, 0, instance); },
        [&](std::size_t, const Outcome& outcome) {
            EXPECT_FALSE(outcome.refused);
            EXPECT_NE(answer, kFailureWord);
        });
    EXPECT_EQ(sweep.refusedRuns, 0u);
    EXPECT_EQ(sweep.cleanAllocations, 0u);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

// SetHostInfo copies both texts into the instance. A refused copy answers
// HostFailure and leaves both texts as they were, never one new and one old.
TEST_F(Ffgl21Faults, SetHostInfoFailsWholeAndKeepsTheTextsItHad)
{
    const HostInfo before{"Earlier host", "0.9"};
    const HostInfo after{"A host whose name is long", "version 12.34.56-long"};

    // Texts that fit the storage an instance holds are copied in place, so
    // every run starts on a new instance whose texts are short.
    void* instance = nullptr;
    const ffgl::PluginBase* plugin = nullptr;
    HostValue answer = 0;
    const faults::Sweep sweep = faults::SweepAllocations(
        [&] {
            if (instance != nullptr)
                Call(HostCodes::DestroyGLInstance, 0, instance);
            instance = MakeInstance();
            ASSERT_NE(instance, nullptr);
            plugin = static_cast<const ffgl::PluginBase*>(instance);
            ASSERT_EQ(Call(HostCodes::SetHostInfo, Word(&before), instance), HostSuccess);
        },
        [&] { answer = Call(HostCodes::SetHostInfo, Word(&after), instance); },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            const HostInfo& expected = outcome.refused ? before : after;
            EXPECT_EQ(answer, outcome.refused ? kFailureWord : HostValue{HostSuccess});
            EXPECT_EQ(plugin->hostName, expected.hostName);
            EXPECT_EQ(plugin->hostVersion, expected.hostVersion);
            EXPECT_EQ(outcome.outstanding, outcome.refused ? 0u : 2u)
                << "only the instance's two copies stay";
            EXPECT_EQ(Call(HostCodes::SetHostInfo, Word(&after), instance), HostSuccess) << "the next call";
            EXPECT_EQ(plugin->hostName, after.hostName);
        });
    EXPECT_EQ(sweep.cleanAllocations, 2u);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

} // namespace
