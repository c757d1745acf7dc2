// libFuzzer target of the FFGL 2.1 build, on the null GL driver with shader
// faults.
#include "FaultGL.h"
#include "FuzzHost.h"
#include "GLLoader.h"
#include "NullGL.h"
#include "PluginMain.h"

namespace {

// The entry points are resolved once per process, so the faults are a state
// that the fault layer reads on every call.
bool DriverStep(std::uint8_t kind, std::uint8_t choice)
{
    faultgl::Faults faults;
    bool uniformsMissing = false;
    if (kind == 0)
        faults = faultgl::FromChoice(choice);
    else if (kind == 1)
        uniformsMissing = (choice & 1) != 0;
    faultgl::Set(faults);
    testhost::nullgl::SetUniformsMissing(uniformsMissing);
    // A shader that does not compile, a program that does not link or
    // objects that cannot be made fail StartGL.
    return !faults.compileFails && !faults.linkFails && !faults.noObjects;
}

void SetUpDriver()
{
    faultgl::SetBase(&testhost::nullgl::Resolve);
    SetGLResolver(&faultgl::Resolve);
    testhost::nullgl::ClearLog();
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
