// The CPU cost of the FFGL 1.6 core's host calls, with GL entry points that
// do no driver work: the lazily bound ones are the test host's fake driver, and the
// four that the build calls on the system GL library reach it with no current
// context, where the library's dispatch does nothing.
#include "CoreOps.h"

#include "FakeGL.h"
#include "GLEntryPoints.h"
#include "PluginMain.h"

namespace {

void SetUp()
{
    testhost::fakegl::Reset();
    gl16::SetGLLookup(&testhost::fakegl::Resolve);
    coreops::StartInstance(&plugMain, HostCodes::CreatePrototype);
}

} // namespace

int main(int argc, char** argv)
{
    return coreops::Main(argc, argv, "ffgl16", &SetUp, coreops::SharedOps());
}
