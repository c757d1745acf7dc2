// libFuzzer target of the FFGL 2.1 build, on the test host's fake GL driver
// with shader faults.
#include "FakeGL.h"
#include "FuzzHost.h"
#include "GLLoader.h"
#include "PluginMain.h"

namespace {

// The entry points are resolved once per process, so the faults are a state
// that the fake driver reads on every call.
bool DriverStep(std::uint8_t kind, std::uint8_t choice)
{
    testhost::fakegl::Settings settings;
    if (kind == 0)
        settings = fuzzhost::ShaderFaults(choice);
    else if (kind == 1)
        settings.uniformsMissing = (choice & 1) != 0;
    testhost::fakegl::Set(settings);
    // A shader that does not compile, a program that does not link or
    // objects that cannot be made fail StartGL.
    return !settings.compileFails && !settings.linkFails && !settings.noObjects;
}

void SetUpDriver()
{
    testhost::fakegl::Reset();
    SetGLResolver(&testhost::fakegl::Resolve);
    DriverStep(0xFF, 0);
}

fuzzhost::BuildRules Rules()
{
    fuzzhost::BuildRules rules{};
    rules.apiMajor = 2;
    rules.apiMinor = 1;
    rules.lastCode = 41;
    rules.handlesCreatePrototype = false;
    rules.createFailure = hostrec::kFailure;
    rules.displayTextWithoutInstance = hostrec::kFailure;
    rules.displayTextOfAbsent = hostrec::kFailure;
    rules.valueOfAbsent = hostrec::kFailure;
    rules.glProcessingCapability = 0;
    rules.hostTimeCapability = 1;
    rules.hostTimeAnswer = 0;
    rules.viewportRecordRequired = true;
    // Only option and buffer parameters have elements and a usage.
    rules.elementCountOfParam = 0xFFFFFFFFu;
    rules.usageOfParam = 0xFFFFFFFFu;
    // The size quotient is not guarded; it goes to the shader as it is.
    rules.driverStep = &DriverStep;
    rules.setUpDriver = &SetUpDriver;
    rules.plugMain = &plugMain;
    return rules;
}

} // namespace

const fuzzhost::BuildRules fuzzhost::kBuildRules = Rules();
