// The CPU cost of the FFGL 2.1 core's host calls, with GL entry points that
// do no driver work (the test host's fake driver): what the plug-in itself
// spends on a frame, a display text and each query, in nanoseconds, or with
// --repeat under callgrind in instructions.
#include "CoreOps.h"

#include "FakeGL.h"
#include "GLLoader.h"
#include "PluginMain.h"

namespace {

ElementRef gElement{0, 0};
RangeQuery gRange{0, 0.0f, 0.0f};
const BeatInfo kBeat{128.0f, 0.25f};

void SetUp()
{
    testhost::fakegl::Reset();
    SetGLResolver(&testhost::fakegl::Resolve);
    if (LoadGLFunctions() == 0) {
        std::fprintf(stderr, "the fake driver did not load\n");
        std::exit(2);
    }
    gGLLoadTried = gGLLoadOk = true;
    coreops::StartInstance(&plugMain, HostCodes::CreatePrototypeV2);
}

std::vector<coreops::NamedOp> Ops()
{
    using coreops::Call;
    std::vector<coreops::NamedOp> ops = coreops::SharedOps();
    ops.insert(
        ops.end(),
        {
            {"GetParamElementName",
             [] { return Call(HostCodes::GetParamElementName, HostValueFromPointer(&gElement)); }},
            {"GetParamElementValue",
             [] { return Call(HostCodes::GetParamElementValue, HostValueFromPointer(&gElement)); }},
            {"GetParamRange", [] { return Call(HostCodes::GetParamRange, HostValueFromPointer(&gRange)); }},
            {"SetBeatInfo",
             [] { return coreops::CallInstance(HostCodes::SetBeatInfo, HostValueFromPointer(&kBeat)); }},
        });
    return ops;
}

} // namespace

int main(int argc, char** argv)
{
    return coreops::Main(argc, argv, "ffgl21", &SetUp, Ops());
}
