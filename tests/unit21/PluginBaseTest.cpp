// The instance base: its starting state and the base behaviour of each of
// its operations.
#include "PluginBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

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

TEST_F(Instance, StartsDetachedWithDefaultTempoAndEmptyHostTexts)
{
    const ffgl::PluginBase fresh;
    EXPECT_FALSE(fresh.attached);
    EXPECT_EQ(fresh.bpm, 120.0f);
    EXPECT_EQ(fresh.phase, 0.0f);
    EXPECT_EQ(fresh.hostName, "");
    EXPECT_EQ(fresh.hostVersion, "");
    EXPECT_EQ(fresh.CountParams(), 0u);
    EXPECT_TRUE(fresh.TimeAware());
}

TEST_F(Instance, StartGLAndChangeViewportStoreTheWholeViewport)
{
    const Viewport first{3, 4, 640, 360};
    EXPECT_EQ(instance.StartGL(&first), HostSuccess);
    EXPECT_EQ(std::memcmp(&instance.viewport, &first, sizeof first), 0);
    const Viewport second{7, 8, 1920, 1080};
    EXPECT_EQ(instance.ChangeViewport(&second), HostSuccess);
    EXPECT_EQ(std::memcmp(&instance.viewport, &second, sizeof second), 0);
}

TEST_F(Instance, TheFixedOperationsAnswerTheSameInAnyState)
{
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(instance.StopGL(), HostSuccess) << "round " << round;
        EXPECT_EQ(instance.Attach(), HostSuccess) << "round " << round;
        EXPECT_EQ(instance.Detach(), HostSuccess) << "round " << round;
        EXPECT_EQ(instance.ExtraInfoText(), nullptr) << "round " << round;
        const FrameInput frame{0, nullptr};
        EXPECT_EQ(instance.RenderFrame(&frame), HostFailure) << "the base draws nothing";
        instance.attached = true;
    }
}

TEST_F(Instance, ParameterOperationsAnswerFailureForAbsentIndices)
{
    for (std::uint32_t index : {2u, 0xFFFFFFFFu}) {
        EXPECT_EQ(instance.ParamDisplayText(index), 0x00000000FFFFFFFFull) << "not null, index " << index;
        EXPECT_EQ(instance.ApplyParamValue(index, FloatBits(1.0f)), HostFailure) << index;
        HostValue word = 0xA5A5A5A5A5A5A5A5ull;
        EXPECT_EQ(instance.ReadParamValue(&word, index), &word) << index;
        EXPECT_EQ(word, kFailureWord) << "written whole, index " << index;
    }
}

TEST_F(Instance, ParameterOperationsReachTheParameter)
{
    EXPECT_EQ(instance.ApplyParamValue(1, 0xFFFF000000000000ull | FloatBits(0.125f)), HostSuccess);
    HostValue word = kFailureWord;
    EXPECT_EQ(*instance.ReadParamValue(&word, 1), HostValue{FloatBits(0.125f)})
        << "the preset high half stays 0";
    const HostValue text = instance.ParamDisplayText(1);
    EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(text)), "0.125000");
    EXPECT_STREQ(static_cast<const char*>(PointerFromHostValue(instance.ParamDisplayText(0))), "0.000000");
}

TEST_F(Instance, InputStatusIsOneBelowTheMaximumInputCount)
{
    EXPECT_EQ(instance.InputStatus(0), HostFailure) << "max 0: no input";
    instance.SetMaxInputCount(1);
    const std::uint32_t cases[][2] = {{0, 1}, {1, HostFailure}, {0xFFFFFFFFu, HostFailure}};
    for (const auto& c : cases)
        EXPECT_EQ(instance.InputStatus(c[0]), c[1]) << "input " << c[0];
}

TEST_F(Instance, HostStateIsStoredAsItComes)
{
    const BeatInfo beat{-30.0f, 7.5f};
    instance.UpdateBeat(&beat);
    EXPECT_EQ(instance.bpm, -30.0f);
    EXPECT_EQ(instance.phase, 7.5f);
    const BeatInfo stopped{0.0f, 0.0f};
    instance.UpdateBeat(&stopped);
    EXPECT_EQ(instance.bpm, 0.0f);
    EXPECT_EQ(instance.UpdateTime(-1.25), HostSuccess);
    EXPECT_EQ(instance.hostTime, -1.25);
    instance.UpdateSampleRate(0xFFFFFFFFu);
    EXPECT_EQ(instance.sampleRate, 0xFFFFFFFFu);
}

TEST_F(Instance, StoreHostInfoKeepsCopiesAndTakesNullAsEmpty)
{
    std::string name = "Host";
    std::string version = "1.0";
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
