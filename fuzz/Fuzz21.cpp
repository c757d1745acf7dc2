// libFuzzer target of the FFGL 2.1 build, on the null GL driver.
#include "FuzzHost.h"
#include "GLLoader.h"
#include "NullGL.h"
#include "PluginMain.h"

namespace {

// A driver on which every compile and link succeeds; the one thing to vary
// is whether the program has any active uniform.
bool DriverStep(std::uint8_t choice)
{
    testhost::nullgl::SetUniformsMissing((choice & 1) != 0);
    return true;
}

void SetUpDriver()
{
    SetGLResolver(&testhost::nullgl::Resolve);
    testhost::nullgl::ClearLog();
    testhost::nullgl::SetUniformsMissing(false);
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
    rules.drawsZeroSizedTexture = true;
    rules.drawnFrameAnswerExact = false;
    rules.driverStep = &DriverStep;
    rules.setUpDriver = &SetUpDriver;
    rules.plugMain = &plugMain;
    return rules;
}

} // namespace

const fuzzhost::BuildRules fuzzhost::kBuildRules = Rules();
