// The host entry with a recording plug-in class in place of the effect: what
// plugMain calls, in which order, and what it answers when that goes wrong.
#include "PluginInfo.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Every override of Probe, and ProbeFactory when it makes an instance, appends one event here;
// tests clear it and then compare the whole sequence, so one extra or missing call fails the
// comparison.
std::vector<std::string> gEvents;
// Count of live Probe objects: the constructor raises it and the destructor lowers it. TearDown
// expects 0 once the prototype is destroyed, and a failed instantiation expects 1, the prototype
// alone.
int gLive = 0;

// Switches read by ProbeFactory and by Probe's overrides to inject failures. SetUp assigns a fresh
// Behaviour and the loops reset it between cases, so each case starts with every switch off and
// every answer 0.
struct Behaviour
{
    bool factoryFails = false;
    bool factoryStoresNothing = false;
    bool factoryThrows = false;
    bool factoryFailsLeavingAnObject = false; // answers failure, the pointer still set
    // What SetFloatParam answers; HostFailure makes the first default pushed to a new instance be
    // refused.
    std::uint32_t setFloatAnswer = 0;
    std::uint32_t startAnswer = 0;
    bool startThrows = false;
    bool renderThrows = false;
    std::uint32_t attachAnswer = 0;
    std::uint32_t detachAnswer = 0;
};
Behaviour gBehaviour;

// %g keeps the event strings short, so 0.25 reads "0.25" and 1.0 reads "1".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Stands in for the effect: the constructor registers three parameters through the registry base,
// and each override records its call so the order in which plugMain calls them can be compared.
class Probe : public CFreeFrameGLPlugin
{
public:
    Probe()
    {
        ++gLive;
        // The registry keeps entries in registration order, so head->next below is the entry for
        // index 1.
        RegisterParam(0, "first", 0.25f);
        RegisterParam(1, "text", 0.0f);
        // A type code other than the float entries' 10 makes the host entry treat index 1 as text:
        // its default goes through SetTextParam ("SetText 1 hello"), and the value codes on index
        // 1 call the text operations.
        head->next->typeCode = 100;
        // Six bytes hold the five letters and the terminator that strcpy writes.
        head->next->defaultText = static_cast<char*>(std::malloc(6));
        std::strcpy(head->next->defaultText, "hello");
        // The registry clamps the 1.5 default to 1, which is why a new instance shows "SetFloat 2
        // 1".
        RegisterParam(2, "third", 1.5f);
        // These input counts and timeAware are the prototype fields that
        // CapabilitiesComeFromThePrototypesFields reads back through GetCapability.
        SetMinInputCount(-1);
        SetMaxInputCount(3);
        timeAware = true;
    }
    ~Probe() override
    {
        --gLive;
        gEvents.push_back("delete");
    }
    // A nonzero answer or the thrown bad_alloc both make the host entry call StopGL, delete the
    // instance and answer kAllOnesWord, as the failed-instantiation cases expect.
    std::uint32_t StartGL(const Viewport*) override
    {
        gEvents.push_back("StartGL");
        if (gBehaviour.startThrows)
            throw std::bad_alloc();
        return gBehaviour.startAnswer;
    }
    std::uint32_t StopGL() override
    {
        gEvents.push_back("StopGL");
        return 0;
    }
    std::uint32_t SetFloatParam(std::uint32_t index, float value) override
    {
        gEvents.push_back("SetFloat " + std::to_string(index) + " " + Number(value));
        return gBehaviour.setFloatAnswer;
    }
    std::uint32_t SetTextParam(std::uint32_t index, char* text) override
    {
        gEvents.push_back("SetText " + std::to_string(index) + " " + (text != nullptr ? text : "(null)"));
        return 0;
    }
    float GetFloatParam(std::uint32_t index) override
    {
        gEvents.push_back("GetFloat " + std::to_string(index));
        // The fixed 0.5 lets the value-code test expect GetParamValue to answer FloatBits(0.5f).
        return 0.5f;
    }
    char* GetTextParam(std::uint32_t index) override
    {
        gEvents.push_back("GetText " + std::to_string(index));
        // A null text pointer, so GetParamValue on the text entry answers 0.
        return nullptr;
    }
    std::uint32_t RenderFrame(const FrameInput*) override
    {
        gEvents.push_back("RenderFrame");
        if (gBehaviour.renderThrows)
            throw std::bad_alloc();
        return 0;
    }
    // Its answer is passed back by AttachInstance; a frame sets attached whatever it answers.
    std::uint32_t Attach() override
    {
        gEvents.push_back("Attach");
        return gBehaviour.attachAnswer;
    }
    // Only a zero answer clears attached, as AttachedFollowsFramesAttachAndDetach checks.
    std::uint32_t Detach() override
    {
        gEvents.push_back("Detach");
        return gBehaviour.detachAnswer;
    }
};

// The object made by a factory that still answers failure; the test deletes it itself, because the
// host entry must neither keep nor free it.
CFreeFrameGLPlugin* gLeftBehind = nullptr;

// Replaces the registered factory in every test. The switches are checked in order: throw, failure
// leaving an object, plain failure, success storing nothing, then success with a new Probe, and
// only that last case records "new".
std::uint32_t ProbeFactory(CFreeFrameGLPlugin** instance)
{
    if (gBehaviour.factoryThrows)
        throw std::bad_alloc();
    if (gBehaviour.factoryFailsLeavingAnObject) {
        // Still the factory's own: the host entry must neither keep nor free it.
        gLeftBehind = new Probe;
        *instance = gLeftBehind;
        return HostFailure;
    }
    if (gBehaviour.factoryFails)
        return HostFailure;
    // Answers success without writing *instance; the host entry is expected to answer kAllOnesWord
    // with no events at all.
    if (gBehaviour.factoryStoresNothing)
        return 0;
    *instance = new Probe;
    gEvents.push_back("new");
    return 0;
}

// Swaps the plug-in info's factory for ProbeFactory and restores it afterwards; TearDown destroys
// the prototype first, so gLive must then be 0.
class HostEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body when no plug-in info is registered.
        ASSERT_NE(gPluginInfo, nullptr);
        registered = gPluginInfo->factory;
        gPluginInfo->factory = &ProbeFactory;
        gBehaviour = Behaviour{};
    }
    void TearDown() override
    {
        // Called even when the test already destroyed it; a DestroyPrototype with no prototype
        // answers 0, as PrototypeIsMadeOnceAndAgainAfterDestroy shows.
        plugMain(HostCodes::DestroyPrototype, 0, nullptr);
        EXPECT_EQ(gLive, 0) << "an object was left behind";
        gPluginInfo->factory = registered;
    }

    // Makes the prototype, then forgets its events.
    void MakePrototype()
    {
        ASSERT_EQ(plugMain(HostCodes::CreatePrototype, 0, nullptr), HostValue{0});
        // Drops the factory's "new" for the prototype, so later sequences start with the
        // instance's own "new".
        gEvents.clear();
    }
    HostValue CreateInstance()
    {
        // Always passes the fixture's 32 by 32 viewport; a failed instantiation answers
        // kAllOnesWord instead of a pointer.
        return plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    }
    HostValue Call(HostCode code, HostValue input, HostValue instance)
    {
        // The instance travels as a HostValue in the tests and is turned back into the pointer
        // that plugMain takes as its third argument.
        return plugMain(code, input, PointerFromHostValue(instance));
    }
    HostValue CallWith(HostCode code, const void* record, HostValue instance)
    {
        return Call(code, HostValueFromPointer(record), instance);
    }

    const Viewport viewport{0, 0, 32, 32};
    // Saved so TearDown can put back the real effect's factory for later tests.
    InstanceFactory registered = nullptr;
};

using Events = std::vector<std::string>;

// The prototype's defaults are pushed in registration order, each through the operation for its
// type, before StartGL; the instance points to itself through selfPointer and stays unattached
// until its first frame.
TEST_F(HostEntry, NewInstanceGetsThePrototypesDefaultsThenStartGL)
{
    MakePrototype();
    const HostValue instance = CreateInstance();
    ASSERT_NE(instance, kAllOnesWord);
    const Events expected = {"new", "SetFloat 0 0.25", "SetText 1 hello", "SetFloat 2 1", "StartGL"};
    EXPECT_EQ(gEvents, expected);
    auto* made = static_cast<CFreeFrameGLPlugin*>(PointerFromHostValue(instance));
    EXPECT_EQ(made->selfPointer, made);
    EXPECT_FALSE(made->attached);
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, instance), HostValue{0});
}

// A refused default stops the pushing at once and deletes the instance without StopGL, while a
// StartGL that fails or throws is followed by StopGL before the delete.
TEST_F(HostEntry, FailedInstantiationLeavesNothingBehind)
{
    struct Case
    {
        const char* what;
        Behaviour behaviour;
        Events events;
    };
    Behaviour factoryFails;
    factoryFails.factoryFails = true;
    Behaviour storesNothing;
    storesNothing.factoryStoresNothing = true;
    Behaviour factoryThrows;
    factoryThrows.factoryThrows = true;
    Behaviour pushFails;
    pushFails.setFloatAnswer = HostFailure;
    Behaviour startFails;
    // A StartGL answer of 1 counts as failure here.
    startFails.startAnswer = 1;
    Behaviour startThrows;
    startThrows.startThrows = true;
    const Case cases[] = {
        {"factory answers failure", factoryFails, {}},
        {"factory stores no instance", storesNothing, {}},
        {"factory throws", factoryThrows, {}},
        {"a default is refused", pushFails, {"new", "SetFloat 0 0.25", "delete"}},
        {"StartGL fails",
         startFails,
         {"new", "SetFloat 0 0.25", "SetText 1 hello", "SetFloat 2 1", "StartGL", "StopGL", "delete"}},
        {"StartGL throws",
         startThrows,
         {"new", "SetFloat 0 0.25", "SetText 1 hello", "SetFloat 2 1", "StartGL", "StopGL", "delete"}},
    };
    for (const Case& c : cases) {
        MakePrototype();
        // Set after MakePrototype, so the prototype itself is made by a working factory and only
        // the instance meets the failure.
        gBehaviour = c.behaviour;
        EXPECT_EQ(CreateInstance(), kAllOnesWord) << c.what;
        EXPECT_EQ(gEvents, c.events) << c.what;
        EXPECT_EQ(gLive, 1) << c.what << ": only the prototype remains";
        gBehaviour = Behaviour{};
    }
}

// Once through CreatePrototype with no prototype, once through CreateGLInstance with one; the two
// codes answer failure differently, kFailureWord and kAllOnesWord.
TEST_F(HostEntry, AFailingFactorysPointerIsNeitherKeptNorFreed)
{
    const struct
    {
        const char* what;
        bool prototypeFirst;
    } cases[] = {{"making the prototype", false}, {"making an instance", true}};
    for (const auto& c : cases) {
        if (c.prototypeFirst)
            MakePrototype();
        gBehaviour.factoryFailsLeavingAnObject = true;
        gEvents.clear();
        const HostValue answer =
            c.prototypeFirst ? CreateInstance() : plugMain(HostCodes::CreatePrototype, 0, nullptr);
        EXPECT_EQ(answer, c.prototypeFirst ? kAllOnesWord : kFailureWord) << c.what;
        EXPECT_EQ(gEvents, Events{}) << c.what << ": nothing deleted, nothing started";
        EXPECT_EQ(gPrototype == gLeftBehind, false) << c.what << ": not published as the prototype";
        gBehaviour.factoryFailsLeavingAnObject = false;
        delete gLeftBehind; // a second delete would be reported by the sanitizer
        gLeftBehind = nullptr;
        // With the left-behind object deleted by hand, destroying the prototype brings gLive to 0
        // in the case where MakePrototype made a real one.
        plugMain(HostCodes::DestroyPrototype, 0, nullptr);
        EXPECT_EQ(gLive, 0) << c.what;
    }
}

// An input of 0 is a null viewport and is refused before any object exists; the good call then
// makes the prototype on demand and then the instance, two live Probes.
TEST_F(HostEntry, CreateGLInstanceMakesThePrototypeFirstAndRefusesANullViewport)
{
    EXPECT_EQ(plugMain(HostCodes::CreateGLInstance, 0, nullptr), kAllOnesWord);
    EXPECT_EQ(gLive, 0);
    const HostValue instance = CreateInstance();
    ASSERT_NE(instance, kAllOnesWord);
    EXPECT_EQ(gLive, 2);
    EXPECT_NE(gPrototype, nullptr);
    EXPECT_NE(HostValueFromPointer(gPrototype), instance);
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

TEST_F(HostEntry, AttachedFollowsFramesAttachAndDetach)
{
    MakePrototype();
    const HostValue instance = CreateInstance();
    auto* made = static_cast<CFreeFrameGLPlugin*>(PointerFromHostValue(instance));
    TextureInfo texture{1, 1, 1, 1, 1};
    TextureInfo* textures[] = {&texture};
    const FrameInput frame{1, textures};
    gEvents.clear();

    // A null frame answers HostFailure without calling Attach or RenderFrame.
    EXPECT_EQ(CallWith(HostCodes::ProcessGLFrame, nullptr, instance), HostValue{HostFailure});
    EXPECT_FALSE(made->attached);
    EXPECT_EQ(CallWith(HostCodes::ProcessGLFrame, &frame, instance), HostValue{0});
    EXPECT_EQ(CallWith(HostCodes::ProcessGLFrame, &frame, instance), HostValue{0});
    // Only the first frame calls Attach; the second finds attached already true.
    EXPECT_EQ(gEvents, (Events{"Attach", "RenderFrame", "RenderFrame"}));
    EXPECT_TRUE(made->attached);

    gEvents.clear();
    gBehaviour.detachAnswer = 5;
    EXPECT_EQ(Call(HostCodes::DetachInstance, 0, instance), HostValue{5});
    EXPECT_TRUE(made->attached);
    gBehaviour.detachAnswer = 0;
    EXPECT_EQ(Call(HostCodes::DetachInstance, 0, instance), HostValue{0});
    EXPECT_FALSE(made->attached);
    gBehaviour.attachAnswer = 7;
    EXPECT_EQ(Call(HostCodes::AttachInstance, 0, instance), HostValue{7});
    // AttachInstance passes the answer 7 back but leaves attached false, so the next frame still
    // calls Attach.
    EXPECT_FALSE(made->attached);
    // The frame attaches whatever Attach answers.
    EXPECT_EQ(CallWith(HostCodes::ProcessGLFrame, &frame, instance), HostValue{0});
    EXPECT_TRUE(made->attached);
    // One Detach for each DetachInstance, one Attach from AttachInstance and one from the frame,
    // because the flag was still false.
    EXPECT_EQ(gEvents, (Events{"Detach", "Detach", "Attach", "Attach", "RenderFrame"}));

    gEvents.clear();
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, instance), HostValue{0});
    // An attached instance is detached first, then stopped, then deleted.
    EXPECT_EQ(gEvents, (Events{"Detach", "StopGL", "delete"}));
}

TEST_F(HostEntry, DestroyingAnUnattachedInstanceSkipsDetach)
{
    MakePrototype();
    const HostValue instance = CreateInstance();
    gEvents.clear();
    EXPECT_EQ(Call(HostCodes::DestroyGLInstance, 0, instance), HostValue{0});
    EXPECT_EQ(gEvents, (Events{"StopGL", "delete"}));
}

TEST_F(HostEntry, ValueCodesTakeTheTypeFromThePrototype)
{
    MakePrototype();
    const HostValue instance = CreateInstance();
    gEvents.clear();
    char text[] = "abc";
    const ParamValueInput setText{1, HostValueFromPointer(text)};
    // Junk in the high 16 bits still reaches SetFloatParam as 0.75, so only the low 32 bits are
    // read as the float.
    const ParamValueInput setFloat{2, FloatBits(0.75f) | 0xABCD000000000000ull};
    EXPECT_EQ(CallWith(HostCodes::SetParamValue, &setText, instance), HostValue{0});
    EXPECT_EQ(CallWith(HostCodes::SetParamValue, &setFloat, instance), HostValue{0});
    // A text entry answers its pointer and a float entry its bits in the low half.
    EXPECT_EQ(Call(HostCodes::GetParamValue, 1, instance), HostValue{0}); // the text pointer, null here
    EXPECT_EQ(Call(HostCodes::GetParamValue, 2, instance), HostValue{FloatBits(0.5f)});
    EXPECT_EQ(gEvents, (Events{"SetText 1 abc", "SetFloat 2 0.75", "GetText 1", "GetFloat 2"}));

    // Without a prototype the type test fails and the float operation runs.
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
    // A failing factory keeps the value codes from remaking the prototype on demand, so the type
    // lookup has nothing to read.
    gBehaviour.factoryFails = true;
    gEvents.clear();
    EXPECT_EQ(CallWith(HostCodes::SetParamValue, &setText, instance), HostValue{0});
    EXPECT_EQ(Call(HostCodes::GetParamValue, 1, instance), HostValue{FloatBits(0.5f)});
    // The text pointer's bits are read as a float of no set value, so only the prefix is checked.
    EXPECT_EQ(gEvents[0].rfind("SetFloat 1 ", 0), 0u);
    EXPECT_EQ(gEvents[1], "GetFloat 1");
    gBehaviour.factoryFails = false;
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

// No MakePrototype here: GetCapability makes the prototype on demand, and the expected answers
// follow the fields set in Probe's constructor.
TEST_F(HostEntry, CapabilitiesComeFromThePrototypesFields)
{
    struct Case
    {
        std::uint32_t capability;
        HostValue answer;
    };
    const Case cases[] = {{4, 1}, {5, 1}, {10, 0}, {11, 3}, {0, 0}, {12, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(plugMain(HostCodes::GetCapability, c.capability, nullptr), c.answer) << c.capability;
}

// A second CreatePrototype makes no second object, DestroyPrototype deletes without StopGL, and
// GetParamCount remakes the prototype on demand to answer its 3 registered parameters.
TEST_F(HostEntry, PrototypeIsMadeOnceAndAgainAfterDestroy)
{
    EXPECT_EQ(plugMain(HostCodes::DestroyPrototype, 0, nullptr), HostValue{0});
    EXPECT_EQ(plugMain(HostCodes::CreatePrototype, 0, nullptr), HostValue{0});
    EXPECT_EQ(plugMain(HostCodes::CreatePrototype, 0, nullptr), HostValue{0});
    EXPECT_EQ(gLive, 1);
    gEvents.clear();
    EXPECT_EQ(plugMain(HostCodes::DestroyPrototype, 0, nullptr), HostValue{0});
    EXPECT_EQ(gEvents, (Events{"delete"})); // no StopGL
    EXPECT_EQ(gPrototype, nullptr);
    EXPECT_EQ(plugMain(HostCodes::GetParamCount, 0, nullptr), HostValue{3});
    EXPECT_EQ(gLive, 1);
}

// With the factory failing or throwing, each prototype code gives its own failure answer:
// kFailureWord for counts, defaults, types, usage and capabilities, 0 for the name and extra text,
// kAllOnesWord for a new instance; GetInfo still answers nonzero.
TEST_F(HostEntry, WithoutAPrototypeEveryPrototypeCodeFails)
{
    for (bool throws : {false, true}) {
        gBehaviour.factoryFails = !throws;
        gBehaviour.factoryThrows = throws;
        SCOPED_TRACE(throws ? "factory throws" : "factory fails");
        EXPECT_EQ(plugMain(HostCodes::CreatePrototype, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetParamCount, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetParamName, 0, nullptr), HostValue{0});
        EXPECT_EQ(plugMain(HostCodes::GetParamDefault, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetCapability, 4, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetParamType, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetParamElementCount, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetParamUsage, 0, nullptr), kFailureWord);
        EXPECT_EQ(plugMain(HostCodes::GetExtraInfoText, 0, nullptr), HostValue{0});
        EXPECT_EQ(CreateInstance(), kAllOnesWord);
        EXPECT_NE(plugMain(HostCodes::GetInfo, 0, nullptr), HostValue{0});
    }
}

// plugMain is expected to catch the bad_alloc from RenderFrame and answer ProcessGLFrame's failure
// word.
TEST_F(HostEntry, AnExceptionBelowBecomesTheCodesFailureAnswer)
{
    MakePrototype();
    const HostValue instance = CreateInstance();
    TextureInfo texture{1, 1, 1, 1, 1};
    TextureInfo* textures[] = {&texture};
    const FrameInput frame{1, textures};
    gBehaviour.renderThrows = true;
    EXPECT_EQ(CallWith(HostCodes::ProcessGLFrame, &frame, instance), kFailureWord);
    gBehaviour.renderThrows = false;
    Call(HostCodes::DestroyGLInstance, 0, instance);
}

} // namespace
