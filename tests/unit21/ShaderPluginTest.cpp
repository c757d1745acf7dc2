// The shader plug-in layer in a real core 4.1 context: the frame's road, the
// built-in uniforms, StartGL's failure paths through the host entry, the
// missing-uniform note, and the hooks.
#include "OpenEffect.h"

#include "FrameRoad.h"
#include "GLTestSupport.h"
#include "HostGL.h"
#include "Platform.h"
#include "PluginInfo.h"
#include "PluginMain.h"
#include "ShaderTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using gltest::GetInteger;
using gltest::GLCallRecorder;
using testhost::GL;

class ShaderPlugin : public gltest::GLTest
{
protected:
    // Each test gets the context and framebuffer that gltest::GLTest sets up. The hook counters
    // are zeroed after that because Hooks() is one store that every instance writes into, so
    // counts from an earlier test would otherwise carry into this one.
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        Hooks() = HookCounts{};
    }

    // The bindings that ResetGLBindings leaves.
    static void ExpectBindingsReset(const char* when)
    {
        // Checked after the frame and after failed instantiations: program, vertex array, array
        // buffer and 2D texture are unbound.
        EXPECT_EQ(GetInteger(GL_CURRENT_PROGRAM), 0) << when;
        EXPECT_EQ(GetInteger(GL_VERTEX_ARRAY_BINDING), 0) << when;
        EXPECT_EQ(GetInteger(GL_ARRAY_BUFFER_BINDING), 0) << when;
        // The active texture unit is an enum, so its reset value is GL_TEXTURE0 rather than zero.
        EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0)) << when;
        EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0) << when;
    }

    // The viewport handed to StartGL. Its 16 by 16 size is what the resolution uniform reports
    // until ChangeViewport replaces it.
    const Viewport viewport{0, 0, 16, 16};
};

// Reads a uniform's current value back from the program. It starts at -1 so that a read which
// writes nothing stays visible. The location check flags a uniform the shader compiler dropped
// because nothing reads it.
float UniformFloat(GLuint program, const char* name)
{
    float value = -1.0f;
    const GLint location = GL().GetUniformLocation(program, name);
    EXPECT_NE(location, -1) << name;
    GL().GetUniformfv(program, location, &value);
    return value;
}

// Unlike UniformFloat, this does not check the location before reading.
std::vector<float> UniformVec2(GLuint program, const char* name)
{
    std::vector<float> value(2, -1.0f);
    GL().GetUniformfv(program, GL().GetUniformLocation(program, name), value.data());
    return value;
}

GLint UniformInt(GLuint program, const char* name)
{
    GLint value = -1;
    GL().GetUniformiv(program, GL().GetUniformLocation(program, name), &value);
    return value;
}

TEST(ShaderPluginState, StartsItsClockAtConstructionWithNothingBuilt)
{
    // Taking steady-clock readings on both sides of construction proves that startNanoseconds is
    // set in the constructor, not at StartGL.
    const std::int64_t before = platform::SteadyNanoseconds();
    const Open<ffglqs::Plugin> plugin;
    const std::int64_t after = platform::SteadyNanoseconds();
    EXPECT_LE(before, plugin.startNanoseconds);
    EXPECT_LE(plugin.startNanoseconds, after);
    EXPECT_EQ(plugin.frameCount, 0);
    EXPECT_EQ(plugin.elapsedSeconds, 0.0f);
    EXPECT_EQ(plugin.deltaSeconds, 0.0f);
    EXPECT_EQ(plugin.previousSeconds, 0.0f);
    // Nothing is built yet: both texts are empty, the header is the default one, and the program
    // and vertex array names are still zero.
    EXPECT_EQ(plugin.fragmentText, "");
    EXPECT_EQ(plugin.vertexShaderText, "");
    EXPECT_EQ(plugin.fragmentHeader, shadertext::kFragmentHeader21);
    EXPECT_TRUE(plugin.includedSnippets.empty());
    EXPECT_TRUE(plugin.fftParams.empty());
    EXPECT_EQ(plugin.program.programId, 0u);
    EXPECT_EQ(plugin.quad.vertexArray, 0u);
}

TEST_F(ShaderPlugin, BuiltinUniformsFollowTheClockTheBeatAndTheViewport)
{
    OpenEffect effect;
    // The shader reads every built-in uniform, so the compiler keeps each one active and
    // GetUniformLocation finds it.
    effect.AssignFragmentText("void main() { fragColor = vec4( time + deltaTime, float( frame ) + bpm, "
                              "resolution.x + resolution.y, phase ) + texture( inputTexture, i_uv ); }\n");
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    const GLuint program = effect.program.programId;
    testhost::PatternTexture texture(16, 16, 7);
    // Content size equals texture size here, so the whole texture is in use.
    TextureInfo info{16, 16, 16, 16, texture.name};
    TextureInfo* inputs[] = {&info};
    const FrameInput frame{1, inputs};

    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    EXPECT_EQ(UniformInt(program, "frame"), 1);
    const float firstTime = UniformFloat(program, "time");
    EXPECT_GT(firstTime, 0.0f) << "the clock runs from construction";
    // previousSeconds starts at zero, so the first delta equals the full time since construction.
    EXPECT_EQ(UniformFloat(program, "deltaTime"), firstTime) << "the first delta is the whole time";
    EXPECT_EQ(UniformFloat(program, "bpm"), 120.0f);
    EXPECT_EQ(UniformFloat(program, "phase"), 0.0f);
    EXPECT_EQ(UniformVec2(program, "resolution"), (std::vector<float>{16.0f, 16.0f}));

    // The host's time is ignored; time keeps coming from the steady clock started at construction.
    effect.UpdateTime(1000.0);
    const BeatInfo beat{-30.0f, 7.5f}; // taken as it comes, however odd
    effect.UpdateBeat(&beat);
    const Viewport wider{3, 4, 640, 360};
    // Only the width and height reach the resolution uniform; the 3 and 4 offsets do not appear in
    // it.
    effect.ChangeViewport(&wider);
    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    EXPECT_EQ(UniformInt(program, "frame"), 2);
    const float secondTime = UniformFloat(program, "time");
    EXPECT_NE(secondTime, 1000.0f) << "the host's time plays no part";
    EXPECT_GE(secondTime, firstTime);
    // Exact equality holds because the delta is the difference of the same two float times that
    // are sent as time.
    EXPECT_EQ(UniformFloat(program, "deltaTime"), secondTime - firstTime);
    EXPECT_EQ(UniformFloat(program, "bpm"), -30.0f);
    EXPECT_EQ(UniformFloat(program, "phase"), 7.5f);
    EXPECT_EQ(UniformVec2(program, "resolution"), (std::vector<float>{640.0f, 360.0f}));

    const BeatInfo stopped{0.0f, 0.0f};
    effect.UpdateBeat(&stopped);
    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    // A zero beat replaces the earlier tempo and phase instead of being skipped.
    EXPECT_EQ(UniformFloat(program, "bpm"), 0.0f) << "a stopped beat is no reason to keep the last tempo";
    EXPECT_EQ(UniformFloat(program, "phase"), 0.0f);
    effect.StopGL();
}

// The effect's frame, call by call: the program, the six built-in uniforms
// by name, the wrap modes, Draw's input binding and quad, then the reset.
GL_CALLS_TEST_F(ShaderPlugin, AFrameOfTheEffectMakesItsGLCallsInOrder)
{
    OpenKnobscatter effect;
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    testhost::PatternTexture texture(16, 16, 7);
    // Content 1280x720 inside a 2048x1024 texture gives maxUV = (1280/2048, 720/1024) = (0.625,
    // 0.703125).
    TextureInfo info{1280, 720, 2048, 1024, texture.name};
    TextureInfo* inputs[] = {&info};
    const FrameInput frame{1, inputs};

    GLCallRecorder recorder;
    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    // The whole frame's call names must match EffectFrameRoad exactly, in order.
    EXPECT_EQ(recorder.Names(), EffectFrameRoad());

    std::vector<std::string> looked;
    // The first text of each glGetUniformLocation call is the uniform name, so this collects the
    // lookups in the order they happen.
    for (const gltest::GLCall& call : recorder.CallsNamed("glGetUniformLocation"))
        looked.push_back(call.texts.at(0));
    EXPECT_EQ(looked, (std::vector<std::string>{"time", "deltaTime", "frame", "resolution", "bpm", "phase",
                                                "inputTexture", "maxUV"}));
    const auto vec2s = recorder.CallsNamed("glUniform2f");
    // Two vec2 uniforms are sent: resolution first, then maxUV.
    ASSERT_EQ(vec2s.size(), 2u);
    EXPECT_EQ(vec2s[0].floats, (std::vector<float>{16.0f, 16.0f})) << "resolution";
    EXPECT_EQ(vec2s[1].floats, (std::vector<float>{0.625f, 0.703125f})) << "maxUV of 1280x720 in 2048x1024";
    const auto binds = recorder.CallsNamed("glBindTexture");
    // The input texture is bound for the draw, then unbound with name 0 as part of the reset.
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].ints, (std::vector<std::int64_t>{GL_TEXTURE_2D, texture.name}));
    EXPECT_EQ(binds[1].ints, (std::vector<std::int64_t>{GL_TEXTURE_2D, 0}));
    const auto draws = recorder.CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 1u);
    // Six vertices make the quad out of two triangles.
    EXPECT_EQ(draws[0].ints, (std::vector<std::int64_t>{GL_TRIANGLES, 0, 6}));
    ExpectBindingsReset("after the frame");
    effect.StopGL();
}

GL_CALLS_TEST_F(ShaderPlugin, AFailedDrawIsTheFrameAnswerAndTriggersAndBindingsAreResetAllTheSame)
{
    OpenEffect effect;
    // Add hands back the parameter it was given, so the test can switch the trigger on and read it
    // back later.
    auto* trigger = effect.Add(new ffglqs::ParamTrigger("Go", "go"));
    effect.AssignFragmentText(
        "void main() { fragColor = vec4( float( go ) ) + texture( inputTexture, i_uv ); }\n");
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    trigger->SetTriggered(true);

    // A frame with no inputs makes Draw answer HostFailure before it issues any draw call.
    const FrameInput noInput{0, nullptr};
    GLCallRecorder recorder;
    EXPECT_EQ(effect.RenderFrame(&noInput), HostFailure);
    EXPECT_FALSE(trigger->BoolValue()) << "the trigger is switched off after the frame";
    // PrepareFrame and Draw each run once even though the frame fails.
    EXPECT_EQ(Hooks().prepareFrame, 1);
    EXPECT_EQ(Hooks().draw, 1);
    EXPECT_TRUE(recorder.CallsNamed("glDrawArrays").empty());
    // Two texture wrap-mode calls still happen, because they come before Draw.
    EXPECT_EQ(recorder.CallsNamed("glTexParameteri").size(), 2u) << "the wrap modes are set on every frame";
    const auto ints = recorder.CallsNamed("glUniform1i");
    ASSERT_EQ(ints.size(), 2u) << "frame, then the trigger; nothing from Draw";
    // The second int argument of the trigger's glUniform1i is its value; the first is the
    // location.
    EXPECT_EQ(ints[1].ints.at(1), 1) << "the trigger was sent while on";
    ExpectBindingsReset("after a failed frame");
    effect.StopGL();
}

TEST_F(ShaderPlugin, TheLayersOwnDrawDrawsTheQuadWithoutReadingTheFrame)
{
    Open<ffglqs::Plugin> plugin;
    // The base plugin starts with an empty vertex text, so the test supplies one that reads its
    // position from attribute 0.
    plugin.vertexShaderText = "#version 410 core\nlayout( location = 0 ) in vec4 vPosition;\n"
                              "void main() { gl_Position = vPosition; }\n";
    plugin.AssignFragmentText("void main() { fragColor = vec4( 1.0, 0.0, 0.0, 1.0 ); }\n");
    ASSERT_EQ(plugin.StartGL(&viewport), HostSuccess);
    // The framebuffer is cleared to a value other than the expected one, so a skipped draw fails
    // the comparison.
    framebuffer->Clear(0xFF00FF00u);
    // A null frame is enough because the base layer's Draw never reads the frame.
    EXPECT_EQ(plugin.RenderFrame(nullptr), HostSuccess);
    const std::vector<std::uint32_t> red(static_cast<std::size_t>(width) * height, 0xFF0000FFu);
    // CompareImages answers an empty string when every pixel matches.
    EXPECT_EQ(testhost::CompareImages(red, framebuffer->Read(), width, height), "");
    plugin.StopGL();
}

TEST_F(ShaderPlugin, FragmentTextAssignedAfterStartGLTakesEffectAtTheNextStartGL)
{
    OpenEffect effect;
    effect.AssignFragmentText("void main() { fragColor = vec4( 1.0, 0.0, 0.0, 1.0 ); }\n");
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    // Assigning a new text to a started effect does not rebuild the program.
    effect.AssignFragmentText("void main() { fragColor = vec4( 0.0, 0.0, 1.0, 1.0 ); }\n");
    testhost::PatternTexture texture(16, 16, 7);
    TextureInfo info{16, 16, 16, 16, texture.name};
    TextureInfo* inputs[] = {&info};
    const FrameInput frame{1, inputs};

    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    EXPECT_EQ(framebuffer->Read().at(0), 0xFF0000FFu) << "still the red program";
    effect.StopGL();
    // Stopping and starting again compiles the text assigned most recently.
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    ASSERT_EQ(effect.RenderFrame(&frame), HostSuccess);
    EXPECT_EQ(framebuffer->Read().at(0), 0xFFFF0000u) << "the blue program after the next StartGL";
    effect.StopGL();
}

GL_CALLS_TEST_F(ShaderPlugin, AParameterWhoseUniformTheProgramLacksIsNotedOncePerStartGL)
{
    OpenEffect effect;
    // The shader never reads ghost, so its uniform is inactive and its location stays -1.
    auto* ghost = effect.Add(new ffgl::ParamFloat("Ghost", "ghost", 0.5f, 1)); // declared, never read
    auto* seen = effect.Add(new ffgl::ParamFloat("Seen", "seen", 0.5f, 1));
    // A parameter with an empty uniform name gets no lookup and no note.
    effect.Add(new ffgl::ParamFloat("Quiet", "", 0.5f, 1));
    effect.AssignFragmentText("void main() { fragColor = vec4( seen ) + texture( inputTexture, i_uv ); }\n");

    gltest::OutputCapture output;
    // Two StartGL rounds must print the note twice, once per round.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
        EXPECT_EQ(ghost->UniformLocation(), -1);
        EXPECT_NE(seen->UniformLocation(), -1);
        if (round == 0) {
            GLCallRecorder recorder;
            // The answer is ignored. With no frame Draw may fail, but the uniforms have already
            // been sent by then.
            effect.RenderFrame(nullptr);
            // Five float uniforms are sent: time, deltaTime, bpm, phase and seen. Ghost and Quiet
            // send nothing.
            EXPECT_EQ(recorder.CallsNamed("glUniform1f").size(), 5u)
                << "four built-in floats and seen; nothing for ghost";
        }
        effect.StopGL();
    }
    const std::string note = "Note: Parameter [Ghost]: no shader uniform [ghost]\n";
    const std::string& text = output.StandardOutput();
    std::size_t notes = 0;
    // Every occurrence of "Note:" must begin the exact expected note; counting them catches both
    // extra and missing notes.
    for (std::size_t at = text.find("Note:"); at != std::string::npos; at = text.find("Note:", at + 1)) {
        EXPECT_EQ(text.compare(at, note.size(), note), 0) << text;
        ++notes;
    }
    EXPECT_EQ(notes, 2u) << text;
    // No debug-output write may contain the note.
    for (const std::string& write : output.DebugWrites())
        EXPECT_EQ(write.find("Note:"), std::string::npos) << "the note goes to standard output only";
}

TEST_F(ShaderPlugin, UpdateSampleRateStoresTheRateAndTellsEverySpectrumParameter)
{
    OpenEffect effect;
    // Halving the second value from 100 to 50 doubles the expected bin width, from 4 to 8, at the
    // same 800 rate.
    auto* first = effect.Add(new ffglqs::ParamFFT("Low", "", 100, {0, 0, 0, 0}, 1.0f));
    auto* second = effect.Add(new ffglqs::ParamFFT("High", "", 50, {0, 0, 0, 0}, 1.0f));
    // UpdateSampleRate reaches spectrum parameters through fftParams, which this test fills in
    // itself.
    effect.fftParams = {first, second};
    effect.UpdateSampleRate(800);
    EXPECT_EQ(effect.sampleRate, 800u);
    EXPECT_EQ(first->bands.SampleRate(), 800);
    EXPECT_EQ(first->bands.BinWidth(), 4.0f);
    EXPECT_EQ(second->bands.BinWidth(), 8.0f);

    OpenEffect plain;
    // An effect with no spectrum parameters still stores the rate.
    plain.UpdateSampleRate(44100);
    EXPECT_EQ(plain.sampleRate, 44100u);
}

// StartGL's failures through the host entry, as a host meets them. The
// factory makes an instance with the scripted fragment text; the prototype
// comes from the same factory.
std::string gScriptedFragment;

// This is the factory that the PluginInfo record registers. It reads gScriptedFragment at
// creation, so each case sets that global before calling plugMain.
std::uint32_t CreateScripted(ffgl::PluginBase** instance)
{
    auto* effect = new OpenEffect();
    effect->AssignFragmentText(gScriptedFragment);
    *instance = effect;
    return HostSuccess;
}

// Program, shader, vertex array and buffer objects alive among the names a
// fresh context hands out first.
int LiveObjects()
{
    // A fresh context hands out low names first, so scanning names 1 to 256 for each object kind
    // counts what is still alive.
    int live = 0;
    for (GLuint name = 1; name <= 256; ++name)
        live += GL().IsProgram(name) + GL().IsShader(name) + GL().IsVertexArray(name) + GL().IsBuffer(name);
    return live;
}

TEST_F(ShaderPlugin, AFailedStartGLStopsTwiceFreesEveryGLObjectAndKeepsNoViewport)
{
    const std::string goodFragment = "void main() { fragColor = texture( inputTexture, i_uv ); }\n";
    struct Case
    {
        const char* what;
        std::string fragment;
        std::uint32_t prepareAnswer;
        int prepareCalls;
    };
    // A compile failure never reaches PrepareGL. A PrepareGL failure happens after the program and
    // quad exist, so it also tests that both are freed.
    const Case cases[] = {
        {"a fragment text that does not compile", "void main() { fragColor = undeclared; }\n", HostSuccess,
         0},
        {"PrepareGL answering HostFailure after the quad was built", goodFragment, HostFailure, 1},
    };
    // Building this record makes CreateScripted the factory behind plugMain for both the instance
    // and the prototype.
    PluginInfo record(&CreateScripted, "TST1", "Scripted", 2, 1, 2, 1, 0, "scripted", "scripted", 0, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gScriptedFragment = c.fragment;
        // Counters are reset per case, and the scripted PrepareGL answer is set before
        // instantiation.
        Hooks() = HookCounts{};
        Hooks().prepareAnswer = c.prepareAnswer;
        const Viewport hostViewport{5, 6, 320, 240};
        // Captures the driver's compile log so it stays out of the test output.
        gltest::OutputCapture output; // the driver's log of the failed compile
        // A failed StartGL makes CreateGLInstance answer kFailureWord instead of an instance.
        EXPECT_EQ(plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&hostViewport), nullptr),
                  kFailureWord);
        output.Stop();
        EXPECT_EQ(Hooks().stopGL, 2) << "once in StartGL, once in CreateGLInstance";
        EXPECT_EQ(Hooks().releaseGL, 2);
        EXPECT_EQ(Hooks().prepareGL, c.prepareCalls);
        EXPECT_EQ(Hooks().namesAtDestruction, 0u) << "every GL name is zero when the instance goes";
        const Viewport none{};
        // Comparing against a value-initialized Viewport byte for byte shows that the host's
        // viewport was never stored.
        EXPECT_EQ(std::memcmp(&Hooks().viewportAtDestruction, &none, sizeof none), 0) << "no viewport stored";
        if (c.prepareCalls == 1) {
            EXPECT_NE(Hooks().preparedProgram, 0u);
            EXPECT_NE(Hooks().preparedVertexArray, 0u);
            // The program that PrepareGL saw must be deleted, not just unbound.
            EXPECT_FALSE(GL().IsProgram(Hooks().preparedProgram))
                << "the program is deleted, not left in use";
        }
        EXPECT_EQ(LiveObjects(), 0);
        ExpectBindingsReset("after the failed instantiation");
    }
    // The prototype was created through the same factory, so it is destroyed explicitly to leave
    // no instance behind.
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

TEST_F(ShaderPlugin, APrepareGLAnswerOtherThanFailureLetsStartGLSucceed)
{
    PluginInfo record(&CreateScripted, "TST1", "Scripted", 2, 1, 2, 1, 0, "scripted", "scripted", 0, nullptr);
    gScriptedFragment = "void main() { fragColor = texture( inputTexture, i_uv ); }\n";
    // An answer of 1 is neither success nor HostFailure; only HostFailure should make StartGL
    // fail.
    Hooks().prepareAnswer = 1;
    const Viewport hostViewport{5, 6, 320, 240};
    const HostValue instance =
        plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&hostViewport), nullptr);
    ASSERT_NE(instance, kFailureWord);
    EXPECT_EQ(Hooks().prepareGL, 1);
    // A successful StartGL calls StopGL zero times; the single StopGL comes at destruction.
    EXPECT_EQ(Hooks().stopGL, 0);
    ExpectBindingsReset("after StartGL");
    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, PointerFromHostValue(instance)), HostSuccess);
    EXPECT_EQ(Hooks().stopGL, 1);
    EXPECT_EQ(Hooks().releaseGL, 1);
    EXPECT_EQ(Hooks().namesAtDestruction, 0u);
    // On success the host's viewport is kept, so its 320 width is still there when the instance is
    // destroyed.
    EXPECT_EQ(Hooks().viewportAtDestruction.width, 320u);
    EXPECT_EQ(LiveObjects(), 0);
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

} // namespace
