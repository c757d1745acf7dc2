// libFuzzer target of the FFGL 1.6 build, on stub GL entry points (its four
// direct GL 1.1 calls reach the system library, which ignores them without a
// current context).
#include "FuzzHost.h"
#include "PluginMain.h"
#include "StubGL.h"

namespace {

// The GL 1.3/2.0 entry points that the build binds before it starts an
// instance; a driver without any one of them cannot start one.
const char* const kEntryPoints[] = {
    "glActiveTexture", "glAttachShader", "glCompileShader",     "glCreateProgram", "glCreateShader",
    "glDeleteProgram", "glDeleteShader", "glGetProgramInfoLog", "glGetProgramiv",  "glGetShaderInfoLog",
    "glGetShaderiv",   "glLinkProgram",  "glMultiTexCoord2d",   "glShaderSource",  "glUseProgram",
};
constexpr std::size_t kEntryPointCount = sizeof kEntryPoints / sizeof kEntryPoints[0];

// A choice below the count takes that entry point away; any other gives the
// whole driver back.
bool DriverStep(std::uint8_t choice)
{
    stubgl::Install();
    if (choice >= kEntryPointCount)
        return true;
    stubgl::Refuse(kEntryPoints[choice]);
    return false;
}

void SetUpDriver()
{
    stubgl::Install();
}

fuzzhost::BuildRules Rules()
{
    fuzzhost::BuildRules rules{};
    rules.apiMajor = 1;
    rules.apiMinor = 600;
    rules.lastCode = 33;
    rules.handlesCreatePrototype = true;
    rules.createFailure = hostrec::kAllOnes;
    rules.displayTextWithoutInstance = hostrec::kAllOnes;
    rules.displayTextOfAbsent = 0;
    rules.valueOfAbsent = 0; // the bits of 0.0: the effect's value of an absent parameter
    rules.glProcessingCapability = 1;
    rules.hostTimeCapability = 0;
    rules.hostTimeAnswer = 0xFFFFFFFFu;
    rules.viewportRecordRequired = false;
    rules.elementCountOfParam = 1;
    rules.usageOfParam = 0;
    rules.drawsZeroSizedTexture = false;
    rules.drawnFrameAnswerExact = true;
    rules.driverStep = &DriverStep;
    rules.setUpDriver = &SetUpDriver;
    rules.plugMain = &plugMain;
    return rules;
}

} // namespace

const fuzzhost::BuildRules fuzzhost::kBuildRules = Rules();
