// libFuzzer target of the FFGL 1.6 build, on the test host's fake GL driver
// with faults (its four direct GL 1.1 calls reach the system library, which
// ignores them without a current context).
#include "FakeGL.h"
#include "FuzzHost.h"
#include "GLEntryPoints.h"
#include "PluginMain.h"

namespace {

// The GL 1.3/2.0 entry points that the build binds before it starts an
// instance; a driver without any one of them cannot start one.
const char* const kEntryPoints[] = {
    "glActiveTexture", "glAttachShader", "glCompileShader",     "glCreateProgram", "glCreateShader",
    "glDeleteProgram", "glDeleteShader", "glGetProgramInfoLog", "glGetProgramiv",  "glGetShaderInfoLog",
    "glGetShaderiv",   "glLinkProgram",  "glMultiTexCoord2d",   "glShaderSource",  "glUseProgram",
};
constexpr std::size_t kEntryPointCount = sizeof kEntryPoints / sizeof kEntryPoints[0];

// Kind 1 takes one entry point away; the build then starts no instance.
// Shader faults are only logged: the instance starts all the same.
bool DriverStep(std::uint8_t kind, std::uint8_t choice)
{
    testhost::fakegl::Settings settings =
        kind == 0 ? fuzzhost::ShaderFaults(choice) : testhost::fakegl::Settings{};
    const bool refuse = kind == 1;
    if (refuse)
        settings.refused = kEntryPoints[choice % kEntryPointCount];
    testhost::fakegl::Set(settings);
    // The build binds its entry points anew, through the new settings.
    gl16::SetGLLookup(&testhost::fakegl::Resolve);
    return !refuse;
}

void SetUpDriver()
{
    testhost::fakegl::Reset();
    DriverStep(0xFF, 0);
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
    rules.driverStep = &DriverStep;
    rules.setUpDriver = &SetUpDriver;
    rules.plugMain = &plugMain;
    return rules;
}

} // namespace

const fuzzhost::BuildRules fuzzhost::kBuildRules = Rules();
