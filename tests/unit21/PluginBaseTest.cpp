// The instance base: the base behaviour of its operations, as the host
// entry reaches them.
#include "PluginBase.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every test here gets a fresh base instance holding two float parameters with defaults 0 and 0.5,
// so indices 0 and 1 exist and index 2 is the first absent one.
class Instance : public ::testing::Test
{
protected:
    Instance()
    {
        instance.RegisterParam(new ffgl::ParamFloat("Param 01", "", 0.0f, 1));
        instance.RegisterParam(new ffgl::ParamFloat("Param 02", "", 0.5f, 1));
    }

    ffgl::PluginBase instance;
};

// An instance that overrides nothing, driven as a host drives it: it draws
// nothing, and attaching and detaching succeed in either state.
TEST(InstanceThroughTheHostEntry, DrawsNothingAndAttachesAndDetachesInEitherState)
{
    // The instance is never deleted in this test; it is handed to the closing DestroyGLInstance
    // call instead.
    auto* base = new ffgl::PluginBase;
    // A frame input with both fields zero is enough for a base instance, which draws nothing.
    const FrameInput frame{0, nullptr};
    // The rows run in order and share one instance, so each row's expected attached flag is the
    // state that the next row starts from. For example, the first frame is sent while detached,
    // answers kFailureWord, and still leaves the instance attached.
    const struct
    {
        const char* what;
        HostCode code;
        HostValue input;
        HostValue answer;
        bool attachedAfter;
    } steps[] = {
        {"detach while detached", HostCodes::DetachInstance, 0, HostSuccess, false},
        {"first frame", HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), kFailureWord, true},
        {"second frame", HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), kFailureWord, true},
        {"attach while attached", HostCodes::AttachInstance, 0, HostSuccess, true},
        {"detach", HostCodes::DetachInstance, 0, HostSuccess, false},
        {"attach", HostCodes::AttachInstance, 0, HostSuccess, true},
    };
    for (const auto& step : steps) {
        // The row's name is streamed into both checks, so a failure names its step.
        EXPECT_EQ(plugMain(step.code, step.input, base), step.answer) << step.what;
        EXPECT_EQ(base->attached, step.attachedAfter) << step.what;
    }
    // The last row leaves the instance attached, so destruction is checked from the attached
    // state.
    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, base), HostValue{HostSuccess}) << "attached";
}

TEST_F(Instance, ParameterOperationsAnswerFailureForAbsentIndices)
{
    // Index 2 is one past the two registered parameters, and 0xFFFFFFFF is the largest index a
    // host can send.
    for (std::uint32_t index : {2u, 0xFFFFFFFFu}) {
        // An absent index gives the failure code in the low 32 bits with a zero high half, not a
        // null pointer.
        EXPECT_EQ(instance.ParamDisplayText(index), 0x00000000FFFFFFFFull) << "not null, index " << index;
        EXPECT_EQ(instance.ApplyParamValue(index, FloatBits(1.0f)), HostFailure) << index;
        // The preset pattern is neither the failure word nor any float answer, so a partial or
        // missing write shows up.
        HostValue word = 0xA5A5A5A5A5A5A5A5ull;
        // The caller's pointer comes back even on failure.
        EXPECT_EQ(instance.ReadParamValue(&word, index), &word) << index;
        EXPECT_EQ(word, kFailureWord) << "written whole, index " << index;
    }
}

TEST_F(Instance, ParameterOperationsReachTheParameter)
{
    // The high half is deliberately set to ones: only the low 32 bits are taken as the float's
    // bits, so 0.125 is applied.
    EXPECT_EQ(instance.ApplyParamValue(1, 0xFFFF000000000000ull | FloatBits(0.125f)), HostSuccess);
    HostValue word = kFailureWord;
    EXPECT_EQ(*instance.ReadParamValue(&word, 1), HostValue{FloatBits(0.125f)})
        << "the preset high half stays 0";
    // The display text comes back as a pointer packed into the host value. It shows six decimals:
    // 0.125 becomes "0.125000" and the default 0 becomes "0.000000".
    const HostValue text = instance.ParamDisplayText(1);
    EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(text)), "0.125000");
    EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(instance.ParamDisplayText(0))), "0.000000");
}

// With the fixture's maximum of 0 even input 0 fails. With a maximum of 1, input 0 answers 1 and
// input 1 fails; 0xFFFFFFFF also fails rather than wrapping.
TEST_F(Instance, InputStatusIsOneBelowTheMaximumInputCount)
{
    EXPECT_EQ(instance.InputStatus(0), HostFailure) << "max 0: no input";
    instance.SetMaxInputCount(1);
    const std::uint32_t cases[][2] = {{0, 1}, {1, HostFailure}, {0xFFFFFFFFu, HostFailure}};
    for (const auto& c : cases)
        EXPECT_EQ(instance.InputStatus(c[0]), c[1]) << "input " << c[0];
}

TEST_F(Instance, StoreHostInfoKeepsCopiesAndTakesNullAsEmpty)
{
    std::string name = "Host";
    std::string version = "1.0";
    // The source strings are changed right after the call, so passing depends on the instance
    // keeping its own copies. A null name or version is stored as an empty string.
    instance.StoreHostInfo(name.c_str(), version.c_str());
    name.assign("Changed by the host");
    version.clear();
    EXPECT_EQ(instance.hostName, "Host");
    EXPECT_EQ(instance.hostVersion, "1.0");

    instance.StoreHostInfo("Other", "2.0");
    EXPECT_EQ(instance.hostName, "Other");
    EXPECT_EQ(instance.hostVersion, "2.0");

    instance.StoreHostInfo(nullptr, nullptr);
    EXPECT_EQ(instance.hostName, "");
    EXPECT_EQ(instance.hostVersion, "");
}

} // namespace
