// A frame allocates nothing: the effect's frames through the host entry, on
// GL entry points that do no driver work, so that every allocation counted is
// the plug-in's own.
#include "Allocations.h"
#include "FakeGLTest.h"

#include "HostInterface.h"
#include "PluginIdentity.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class FrameAllocation : public FakeGLTest
{
};

TEST_F(FrameAllocation, TheCountSeesTheAllocationsItShould)
{
    std::size_t counted = 0;
    {
        const testhost::AllocationCounter counter;
        const auto made = std::make_unique<int>(7);
        counted = counter.Allocations();
    }
    EXPECT_GE(counted, 1u) << "operator new went uncounted";
    std::size_t mallocs = 0;
    {
        const testhost::AllocationCounter counter;
        void* volatile memory = std::malloc(16); // volatile: the optimiser may not elide the pair
        mallocs = counter.Allocations();
        std::free(memory);
    }
    EXPECT_EQ(mallocs, 1u) << "malloc went uncounted";
}

TEST_F(FrameAllocation, NoFrameAfterTheFirstAllocates)
{
    // The fake driver's entry points are loaded already: the instance must
    // not load the real ones.
    gGLLoadTried = gGLLoadOk = true;
    // The same viewport is both the creation argument and the one re-sent every fiftieth frame, so
    // a viewport reset changes no size.
    const Viewport viewport{0, 0, 1920, 1080};
    const HostValue created = plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    ASSERT_NE(created, kFailureWord);
    void* instance = PointerFromHostValue(created);

    // The first frame runs outside the counter, so whatever the instance sets up on its first
    // frame is not counted; only frames 2 to 200 must allocate nothing.
    TextureInfo texture{1280, 720, 2048, 1024, 1};
    TextureInfo* inputs[] = {&texture};
    const FrameInput frame{1, inputs};
    ASSERT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance), HostSuccess);

    // The log is cleared here so that CallCount below counts only the 199 counted frames, not
    // creation or the first frame.
    testhost::fakegl::ClearLog();
    std::size_t allocations = 0;
    {
        const testhost::AllocationCounter counter;
        // Frames 2 to 200 inclusive make 199 frames, the count that both expectations below rely
        // on.
        for (int number = 2; number <= 200; ++number) {
            // Host time advances at 60 frames a second: frame 60 is 1.0 s and frame 2 is about
            // 0.033 s.
            const double time = number / 60.0;
            plugMain(HostCodes::SetHostTime, HostValueFromPointer(&time), instance);
            // The bpm differs on each frame, 122 on frame 2 and 320 on frame 200, so a host that
            // changes tempo is covered too.
            const BeatInfo beat{120.0f + static_cast<float>(number), 0.5f};
            plugMain(HostCodes::SetBeatInfo, HostValueFromPointer(&beat), instance);
            // The parameter index cycles through every parameter modulo kParamCount, and its value
            // is the bit pattern of sin(number), which lies in [-1, 1].
            const ParamValueInput value{static_cast<std::uint32_t>(number) % identity::kParamCount,
                                        FloatBits(std::sin(static_cast<float>(number)))};
            plugMain(HostCodes::SetParamValue, HostValueFromPointer(&value), instance);
            // Frames 50, 100, 150 and 200 also resend the viewport, so any allocation made by a
            // viewport change falls inside the count.
            if (number % 50 == 0)
                plugMain(HostCodes::SetViewport, HostValueFromPointer(&viewport), instance);
            plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance);
        }
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u) << "199 frames allocated";
    // At least 20 calls a frame on average shows that the frames really drew, so a count of zero
    // does not come from frames that did nothing.
    EXPECT_GE(testhost::fakegl::CallCount(), 199u * 20u) << "the frames made their GL calls";

    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostSuccess);
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

} // namespace
