// Query codes and frames take no memory. The entry points are the fake driver's, which do
// no driver work, so every allocation counted is the plug-in's own.
#include "PluginMain.h"

#include "Allocations.h"
#include "FakeGL16.h"

#include <cfloat>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Allocation, QueryCodesAndFramesAllocateNothing)
{
    InstallFakeGL();
    const Viewport viewport{0, 0, 40, 30};
    // The prototype and the instance are made before the counter starts, so what they allocate is
    // not counted.
    ASSERT_EQ(plugMain(HostCodes::CreatePrototype, 0, nullptr), HostValue{0});
    const HostValue instanceWord =
        plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    ASSERT_NE(instanceWord, kAllOnesWord);
    void* const instance = PointerFromHostValue(instanceWord);

    TextureInfo texture{640, 480, 1024, 512, 1};
    TextureInfo* textures[] = {&texture};
    const FrameInput frame{1, textures};
    const ParamValueInput value{3, FloatBits(-FLT_MAX)};
    const double time = 1.5;
    // Clears the log so that CallCount afterwards counts only the calls of the frames in the loop.
    fakegl::ClearLog();

    std::size_t allocations = 0;
    {
        testhost::AllocationCounter counter;
        for (int round = 0; round < 3; ++round) {
            for (HostCode code : {0u, 1u, 4u, 10u, 13u, 33u, 3u, 34u, 1000u})
                plugMain(code, 4, nullptr);
            // Indices 0, 15 and 16 are the first and last of the 16 parameters in the unit tests'
            // identity, and one past them.
            for (std::uint32_t index : {0u, 15u, 16u}) {
                for (HostCode code : {5u, 6u, 15u, 31u, 32u})
                    plugMain(code, index, nullptr);
                for (HostCode code : {7u, 9u, 16u})
                    plugMain(code, index, instance);
            }
            plugMain(HostCodes::SetParamValue, HostValueFromPointer(&value), instance);
            plugMain(HostCodes::GetParamDisplayText, 3, instance); // the longest text
            plugMain(HostCodes::SetHostTime, HostValueFromPointer(&time), instance);
            plugMain(HostCodes::SetViewport, HostValueFromPointer(&viewport), instance);
            plugMain(HostCodes::AttachInstance, 0, instance);
            // A frame is drawn both while attached and after DetachInstance, so both paths are
            // counted.
            plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance);
            plugMain(HostCodes::DetachInstance, 0, instance);
            plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance);
        }
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
    // 3 rounds, 2 frames each, 7 GL calls per frame (the sequence EffectFrame expects) make 42.
    EXPECT_EQ(fakegl::CallCount(), 3u * 2u * 7u) << "every frame was drawn";
    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostValue{0});
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

// The counter itself sees what it must, or the test above proves nothing.
TEST(Allocation, CounterSeesMallocAndNew)
{
    std::size_t allocations = 0, frees = 0;
    {
        testhost::AllocationCounter counter;
        // Volatile, so that an optimiser cannot drop the pairs.
        void* volatile block = std::malloc(32);
        int* volatile object = new int(5);
        allocations = counter.Allocations();
        delete object;
        std::free(block);
        frees = counter.Frees();
    }
    // One block from malloc and one from new must both be seen, and both frees.
    EXPECT_EQ(allocations, 2u);
    EXPECT_EQ(frees, 2u);
}

} // namespace
