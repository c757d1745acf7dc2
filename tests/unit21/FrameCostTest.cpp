// What a frame after the first costs in GL calls: through the host entry, on
// entry points that do no driver work, each later frame makes exactly the
// effect's calls, with their arguments, and nothing else reaches GL. A
// program that lacks the uniforms changes no call: GL still gets every set,
// at location -1.
#include "FakeGLTest.h"
#include "FrameRoad.h"
#include "GLTestSupport.h"

#include "HostInterface.h"
#include "PluginMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gltest::GLCallRecorder;

// rfind from position 0 is a prefix test, so glUniform1f and glUniform2f match, while
// glGetUniformLocation does not.
bool IsUniformSet(const std::string& name)
{
    return name.rfind("glUniform", 0) == 0;
}

// One call as text; a uniform set's location reads "-1" or "found".
std::string Render(const std::string& name, const std::vector<std::int64_t>& ints, const std::string& text)
{
    // Example: glUniform1i with ints {5, 3} renders as "glUniform1i(found, 3)", with {-1, 3} as
    // "glUniform1i(-1, 3)", and a lookup of "time" on program 4 as "glGetUniformLocation(4,
    // \"time\")".
    std::string rendered = name + "(";
    for (std::size_t at = 0; at < ints.size(); ++at) {
        if (at > 0)
            rendered += ", ";
        const bool location = at == 0 && IsUniformSet(name);
        // Only the first argument of a uniform set is treated as a location; the location number a
        // driver hands out never appears in the text, only whether it is -1.
        rendered += location && ints[at] != -1 ? "found" : std::to_string(ints[at]);
    }
    if (!text.empty())
        rendered += ", \"" + text + "\"";
    return rendered + ")";
}

// The step is taken by value, so the placeholder rewrite below changes a copy and the caller's
// steps stay as given.
std::vector<std::string> Expected(const std::vector<FrameStep>& steps, bool uniformsMissing)
{
    std::vector<std::string> rendered;
    for (FrameStep step : steps) {
        for (std::int64_t& value : step.ints) {
            if (value == kUniformLocation)
                value = uniformsMissing ? -1 : 0x7FFF; // any location but -1 reads "found"
        }
        // A step with no text renders without the quoted part, as a recorded call with no texts
        // does.
        rendered.push_back(Render(step.name, step.ints, step.text != nullptr ? step.text : ""));
    }
    return rendered;
}

std::vector<std::string> Observed(const GLCallRecorder& recorder)
{
    std::vector<std::string> rendered;
    // Only the first text of a call is rendered, matching the single uniform name that a lookup
    // step carries.
    for (const gltest::GLCall& call : recorder.Calls())
        rendered.push_back(Render(call.name, call.ints, call.texts.empty() ? "" : call.texts.front()));
    return rendered;
}

// The floats of every call with that name are joined in call order; two glUniform2f calls give
// four floats.
std::vector<float> FloatsOf(const GLCallRecorder& recorder, const char* name)
{
    std::vector<float> floats;
    for (const gltest::GLCall& call : recorder.CallsNamed(name))
        floats.insert(floats.end(), call.floats.begin(), call.floats.end());
    return floats;
}

class FrameCost : public FakeGLTest
{
};

GL_CALLS_TEST_F(FrameCost, EveryLaterFrameMakesExactlyTheEffectsCallsThroughTheHostEntry)
{
    gGLLoadTried = gGLLoadOk = true; // the fake driver's entry points stay loaded
    // In one case the fake driver answers real locations and in the other it answers -1 to every
    // lookup; the expected calls must be identical apart from the rendered location.
    const struct
    {
        const char* what;
        bool uniformsMissing;
    } cases[] = {
        {"a program with every uniform", false},
        {"a program whose every lookup answers -1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testhost::fakegl::Settings settings;
        settings.uniformsMissing = c.uniformsMissing;
        // The fake driver is reset with this case's settings before the instance is created, so
        // the instance's whole life runs against that driver.
        testhost::fakegl::Reset(settings);
        const Viewport viewport{0, 0, 1920, 1080};
        const HostValue created =
            plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
        ASSERT_NE(created, kFailureWord);
        void* const instance = PointerFromHostValue(created);
        TextureInfo texture{1280, 720, 2048, 1024, 7};
        TextureInfo* inputs[] = {&texture};
        const FrameInput frame{1, inputs};

        std::int64_t program = 0, vertexArray = 0;
        float previousTime = 0.0f;
        {
            // The first frame is recorded on its own: the program and vertex array names are read
            // from it rather than assumed, and its time value starts the deltaTime chain.
            GLCallRecorder first;
            ASSERT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance),
                      HostSuccess);
            const auto uses = first.CallsNamed("glUseProgram");
            const auto binds = first.CallsNamed("glBindVertexArray");
            const auto floats = FloatsOf(first, "glUniform1f");
            ASSERT_FALSE(uses.empty() || binds.empty() || floats.empty()) << "the first frame drew";
            program = uses.front().ints.at(0);
            vertexArray = binds.front().ints.at(0);
            previousTime = floats.front();
        }
        // A nonzero name is needed because the frame road ends by binding 0, so a zero here could
        // not tell the draw from the reset.
        ASSERT_NE(program, 0);
        ASSERT_NE(vertexArray, 0);

        // The loop counter is the frame number the effect should send through the "frame" uniform,
        // so frames 2 to 4 are expected with glUniform1i(location, 2) to 4.
        for (std::int64_t number = 2; number <= 4; ++number) {
            // The fake driver's log sees every call that reaches GL, while the recorder sees the
            // plug-in's calls with their arguments; clearing the log each frame keeps Names() to
            // this frame.
            testhost::fakegl::ClearLog();
            GLCallRecorder recorder;
            ASSERT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance),
                      HostSuccess);
            EXPECT_EQ(testhost::fakegl::Names(), EffectFrameRoad())
                << "frame " << number << ": what reached GL";
            EXPECT_EQ(
                Observed(recorder),
                Expected(EffectFrameSteps(program, vertexArray, texture.handle, number), c.uniformsMissing))
                << "frame " << number;

            // The road sets glUniform1f four times in this order: time, deltaTime, bpm, then
            // phase.
            const std::vector<float> floats =
                FloatsOf(recorder, "glUniform1f"); // time, deltaTime, bpm, phase
            ASSERT_EQ(floats.size(), 4u);
            EXPECT_GE(floats[0], previousTime) << "frame " << number;
            // deltaTime must equal the exact float difference from the previous frame's time, not
            // an independently measured value.
            EXPECT_EQ(floats[1], floats[0] - previousTime) << "frame " << number << ": deltaTime";
            // No beat information is sent in this test, so bpm and phase are the values the
            // instance starts with.
            EXPECT_EQ(floats[2], 120.0f) << "bpm";
            EXPECT_EQ(floats[3], 0.0f) << "phase";
            // maxUV is the used part of the allocation: 1280 / 2048 = 0.625 and 720 / 1024 =
            // 0.703125.
            EXPECT_EQ(FloatsOf(recorder, "glUniform2f"),
                      (std::vector<float>{1920.0f, 1080.0f, 0.625f, 0.703125f}))
                << "resolution, then maxUV of 1280x720 in 2048x1024";
            previousTime = floats[0];
        }
        EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostSuccess);
    }
    // Each case destroys its own instance, but the prototype is torn down only once, after both
    // cases.
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

} // namespace
