// What only the FFGL 1.6 build promises of its codes that draw nothing:
// one display-text buffer shared by all parameters, and no allocation by
// any query. The codes both builds answer are in QueryTest.cpp.
#include "LibraryHost.h"

#include "Allocations.h"

#include <limits>

namespace {

using namespace hostcode;
using hostrec::FloatBits;
using hostrec::kSuccess;
using hostrec::Word;

class Ffgl16InstanceQuery : public libhost::HostWithInstance
{
protected:
    Word CallWith(std::uint32_t code, const void* record, void* on) const
    {
        return library.Loaded().Call(code, record, on);
    }
};

TEST_F(Ffgl16InstanceQuery, DisplayTextsShareOneBufferThatHoldsTheLongestText)
{
    SetValue(instance, 0, FloatBits(-std::numeric_limits<float>::max()));
    SetValue(instance, 1, FloatBits(0.5f));
    const Word first = Call(GetParamDisplayText, 0, instance);
    ASSERT_NE(first, 0u);
    EXPECT_STREQ(hostrec::ToPointer<const char>(first), "-340282346638528859811704183484516925440.000000");
    const Word second = Call(GetParamDisplayText, 1, instance);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(hostrec::ToPointer<const char>(first), "0.500000");
}

#ifndef _WIN32
// The Windows host cannot see the allocations of a DLL that carries its own
// C runtime, so this count runs on the Linux host only.
// The library's own allocations only: the context and the prototype exist
// before counting starts, and these codes make no GL call.
TEST_F(Ffgl16InstanceQuery, QueryCodesAllocateNothing)
{
    ASSERT_EQ(Call(CreatePrototype), kSuccess);
    const hostrec::ParamValueRecord value{0, FloatBits(-std::numeric_limits<float>::max())};
    const hostrec::ViewportRecord viewport{0, 0, 8, 8};
    const double time = 2.0;
    std::size_t allocations = 0;
    {
        testhost::AllocationCounter counter;
        for (std::uint32_t code :
             {GetInfo, GetExtendedInfo, CreatePrototype, GetParamCount, GetExtraInfoText})
            Call(code);
        for (std::uint32_t capability : {4u, 5u, 10u, 11u, 99u})
            Call(GetCapability, capability);
        for (std::uint32_t index : {0u, N() - 1, N()}) {
            for (std::uint32_t code :
                 {GetParamName, GetParamDefault, GetParamType, GetParamElementCount, GetParamUsage})
                Call(code, index);
            for (std::uint32_t code : {GetParamDisplayText, GetParamValue, GetInputStatus})
                Call(code, index, instance);
        }
        CallWith(SetParamValue, &value, instance);
        Call(GetParamDisplayText, 0, instance);
        CallWith(SetHostTime, &time, instance);
        CallWith(SetViewport, &viewport, instance);
        Call(AttachInstance, 0, instance);
        Call(DetachInstance, 0, instance);
        Call(3);
        allocations = counter.Allocations();
    }
    EXPECT_EQ(allocations, 0u);
}
#endif

} // namespace
