// The FFGL 1.6 build when memory runs out: every host-code sequence that
// allocates is run with its 1st, 2nd, 3rd ... allocation refused. Each
// refusal must end as that code's failure answer, leave nothing allocated and
// nothing half-made, and the same call must succeed right after.
//
// The build's GL 1.3/2.0 entry points are the fake driver's, so every
// allocation seen is the plug-in's own.
#include "FaultSupport.h"

#include "FakeGL.h"
#include "GLEntryPoints.h"
#include "PluginIdentity.h"
#include "PluginInfo.h"
#include "PluginMain.h"
#include "QvorKnobscatter.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using faults::Outcome;
using faults::Word;

constexpr std::uint32_t kParams = 16; // the unit identity's N
constexpr HostValue kNull = 0;

const faults::Build kBuild{&plugMain, HostCodes::CreatePrototype, kAllOnesWord,
                           [] { return gPrototype != nullptr; }};

HostValue Call(HostCode code, HostValue input = 0, void* instance = nullptr)
{
    return plugMain(code, input, instance);
}

class Ffgl16Faults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testhost::fakegl::Reset();
        gl16::SetGLLookup(&testhost::fakegl::Resolve);
        Call(HostCodes::DestroyPrototype);
    }

    void TearDown() override
    {
        Call(HostCodes::DestroyPrototype);
        gl16::SetGLLookup(nullptr);
    }

    void* MakeInstance() { return faults::MakeInstance(kBuild, viewport); }

    const Viewport viewport{0, 0, 64, 48};
};

// The record is made at load, where nothing may throw. A text that cannot be
// copied is the build's own constant text instead, so the record is always
// whole and registered; unloading frees only what was copied.
TEST_F(Ffgl16Faults, RecordIsWholeWhateverCopyIsRefused)
{
    PluginInfo* const registered = gPluginInfo;
    alignas(PluginInfo) unsigned char storage[sizeof(PluginInfo)];
    struct Seen
    {
        bool published = false;
        HostValue info = 0, extendedInfo = 0;
        bool aboutEqual = false, descriptionEqual = false;
    } seen;

    const faults::Sweep sweep = faults::SweepAllocations(
        [&] { seen = Seen{}; },
        [&] {
            PluginInfo* record = new (storage) PluginInfo();
            seen.published = gPluginInfo == record;
            seen.info = Call(HostCodes::GetInfo);
            seen.extendedInfo = Call(HostCodes::GetExtendedInfo);
            const PluginExtendedInfoBlock& extended = record->extendedBlock;
            seen.aboutEqual = extended.about != nullptr && std::strcmp(extended.about, identity::kAbout) == 0;
            seen.descriptionEqual = extended.description != nullptr &&
                                    std::strcmp(extended.description, identity::kDescription) == 0;
            record->~PluginInfo();
            gPluginInfo = registered;
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            EXPECT_TRUE(seen.published);
            EXPECT_EQ(seen.info, Word(storage));
            EXPECT_EQ(seen.extendedInfo, Word(storage + 32));
            EXPECT_TRUE(seen.aboutEqual);
            EXPECT_TRUE(seen.descriptionEqual);
            EXPECT_EQ(outcome.outstanding, 0u) << "the record frees what it copied, and only that";
        });
    EXPECT_EQ(sweep.cleanAllocations, 2u) << "the about text and the description are copied";
}

TEST_F(Ffgl16Faults, PrototypeCodesAnswerTheirFailureWhenThePrototypeCannotBeMade)
{
    const std::vector<faults::CodeCase> cases = {
        {"CreatePrototype", HostCodes::CreatePrototype, 0, HostSuccess, kFailureWord},
        {"GetParamCount", HostCodes::GetParamCount, 0, kParams, kFailureWord},
        {"GetParamName", HostCodes::GetParamName, 0, faults::kAnyText, kNull, "Param 01"},
        {"GetParamDefault", HostCodes::GetParamDefault, 0, FloatBits(0.0f), kFailureWord},
        {"GetCapability GLProcessing", HostCodes::GetCapability, 4, 1, kFailureWord},
        {"GetParamType", HostCodes::GetParamType, 0, static_cast<HostValue>(ParamType::Float), kFailureWord},
        {"GetParamElementCount", HostCodes::GetParamElementCount, 0, 1, kFailureWord},
        {"GetParamUsage", HostCodes::GetParamUsage, 0, 0, kFailureWord},
        {"GetExtraInfoText", HostCodes::GetExtraInfoText, 0, kNull, kNull},
    };
    for (const faults::CodeCase& codeCase : cases) {
        SCOPED_TRACE(codeCase.name);
        const faults::Sweep sweep = faults::SweepPrototypeCode(kBuild, codeCase);
        EXPECT_GT(sweep.refusedRuns, kParams) << "the prototype and each of its parameters are allocated";
    }
}

// SetParamValue and GetParamValue ask the prototype for the parameter's type
// and make it when there is none. When it cannot be made they go on as for a
// float parameter: the value is still set and read on the host's instance.
TEST_F(Ffgl16Faults, ValueCodesStillReachTheInstanceWhenThePrototypeCannotBeMade)
{
    void* const instance = MakeInstance();
    ASSERT_NE(instance, nullptr);
    const ParamValueInput value{3, FloatBits(0.75f)};
    HostValue set = 0, read = 0;
    const faults::Sweep sweep = faults::SweepAllocations(
        [&] {
            const ParamValueInput reset{3, FloatBits(0.0f)};
            ASSERT_EQ(Call(HostCodes::SetParamValue, Word(&reset), instance), HostValue{0});
            Call(HostCodes::DestroyPrototype); // the reset made it
        },
        [&] {
            set = Call(HostCodes::SetParamValue, Word(&value), instance);
            read = Call(HostCodes::GetParamValue, 3, instance);
            Call(HostCodes::DestroyPrototype);
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            EXPECT_EQ(set, HostValue{0});
            EXPECT_EQ(read, FloatBits(0.75f));
            EXPECT_EQ(outcome.outstanding, 0u);
        });
    EXPECT_GT(sweep.refusedRuns, kParams);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

// CreateGLInstance makes the prototype when there is none, then the
// instance, pushes the defaults and starts it. Any refusal answers all ones
// and leaves no instance; a prototype it made stays, as for any prototype code.
TEST_F(Ffgl16Faults, CreateGLInstanceLeavesNoInstanceBehindWhenAnAllocationIsRefused)
{
    for (const bool prototypeFirst : {false, true}) {
        SCOPED_TRACE(prototypeFirst ? "prototype made before" : "no prototype before");
        const faults::Sweep sweep =
            faults::SweepCreateGLInstance(kBuild, prototypeFirst, viewport, [](void* next) {
                EXPECT_EQ(Call(HostCodes::GetParamValue, kParams - 1, next), FloatBits(0.0f))
                    << "defaults pushed";
            });
        EXPECT_GT(sweep.refusedRuns, kParams);
    }
}

// A driver with a log for every shader and the program: the three log
// buffers are the allocations of StartGL.
// A driver with a log for every shader and the program: the three log
// buffers are the allocations of StartGL.
testhost::fakegl::Settings WithLogs()
{
    testhost::fakegl::Settings settings;
    settings.logText = "note";
    settings.logLength = 4;
    return settings;
}

// A log buffer that cannot be had leaves that one log line out; the
// instance is made all the same, since a log is only reported.
TEST_F(Ffgl16Faults, RefusedLogBufferLeavesOnlyThatLogLineOut)
{
    testhost::fakegl::Set(WithLogs());
    ASSERT_EQ(Call(HostCodes::CreatePrototype), HostValue{HostSuccess});
    const std::size_t factory = faults::CountAllocations([] {
        CFreeFrameGLPlugin* instance = nullptr;
        CreateQvorKnobscatter(&instance);
        delete instance;
    });
    const std::string allLines =
        "Fragment shader log: note\nVertex shader log: note\nProgram link log: note\n";

    std::optional<testhost::StdoutCapture> output;
    HostValue made = 0;
    const faults::Sweep sweep = faults::SweepAllocations(
        [&] {
            made = 0;
            output.emplace();
        },
        [&] {
            made = Call(HostCodes::CreateGLInstance, Word(&viewport));
            if (made != kAllOnesWord)
                Call(HostCodes::DestroyGLInstance, 0, PointerFromHostValue(made));
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            const std::string lines = output->Text();
            output.reset();
            const bool inFactory = outcome.refused && k <= factory;
            EXPECT_EQ(made == kAllOnesWord, inFactory);
            if (inFactory) {
                EXPECT_EQ(lines, "");
            } else if (outcome.refused) {
                // The refused buffer's line is missing; the others stand.
                const std::size_t missing = k - factory - 1;
                std::string expected = allLines;
                const std::size_t begin = [&] {
                    std::size_t at = 0;
                    for (std::size_t line = 0; line < missing; ++line)
                        at = expected.find('\n', at) + 1;
                    return at;
                }();
                expected.erase(begin, expected.find('\n', begin) + 1 - begin);
                EXPECT_EQ(lines, expected);
            } else {
                EXPECT_EQ(lines, allLines);
            }
            EXPECT_EQ(outcome.outstanding, 0u);
        });
    EXPECT_EQ(sweep.cleanAllocations, factory + 3) << "three log buffers";
}

// The display text is formatted into the library's fixed buffer: there is no
// allocation to refuse.
TEST_F(Ffgl16Faults, DisplayTextTakesNoMemory)
{
    void* const instance = MakeInstance();
    ASSERT_NE(instance, nullptr);
    const ParamValueInput longest{0, FloatBits(-3.4028235e38f)};
    ASSERT_EQ(Call(HostCodes::SetParamValue, Word(&longest), instance), HostValue{0});
    HostValue answer = 0;
    const faults::Sweep sweep = faults::SweepAllocations(
        [] {}, [&] { answer = Call(HostCodes::GetParamDisplayText, 0, instance); },
        [&](std::size_t, const Outcome&) {
            EXPECT_EQ(static_cast<const char*>(PointerFromHostValue(answer)),
                      std::string("-340282346638528859811704183484516925440.000000"));
        });
    EXPECT_EQ(sweep.cleanAllocations, 0u);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

} // namespace
