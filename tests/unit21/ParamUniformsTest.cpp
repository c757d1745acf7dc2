// Parameter uniform upload and colour conversion: the colour sectors, the GL
// calls that each kind and group shape makes, and the values a real program
// holds afterwards.
#include "OpenEffect.h"

#include "ColourConversion.h"
#include "FakeGLTest.h"
#include "GLTestSupport.h"
#include "HostGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// One input colour with the exact output each component must match.
struct HsvCase
{
    float h, s, v;
    float r, g, b;
};

// s = 1 and v = 1 give p = 0, q = 1 - f, t = f, so each sector shows itself.
const HsvCase kHsvCases[] = {
    {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},     // sector 0: v t p
    {0.25f, 1.0f, 1.0f, 0.5f, 1.0f, 0.0f},    // sector 1: q v p
    {0.375f, 1.0f, 1.0f, 0.0f, 1.0f, 0.25f},  // sector 2: p v t
    {0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f},     // sector 3: p q v
    {0.75f, 1.0f, 1.0f, 0.5f, 0.0f, 1.0f},    // sector 4: t p v
    {0.875f, 1.0f, 1.0f, 1.0f, 0.0f, 0.75f},  // sector 5: v p q
    {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},     // a hue of exactly 1 is sector 6: v p q
    {-0.25f, 1.0f, 1.0f, 1.0f, 0.0f, 0.5f},   // a negative hue is not wrapped: v p q
    {0.25f, 0.5f, 0.5f, 0.375f, 0.5f, 0.25f}, // p = 0.25, q = 0.375
    {0.3f, 0.0f, 0.4f, 0.4f, 0.4f, 0.4f},     // saturation 0: grey of v
    {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.7f, 0.7f, 0.7f, 0.7f}, // the hue is not read
};

// With the formulas above, h = 0.25 gives h·6 = 1.5, so the sector is 1 and f = 0.5, giving q =
// 0.5 and (q, v, p) = (0.5, 1, 0). h = 1 gives 6 and h = -0.25 gives -1.5, both outside sectors 0
// to 5.
TEST(ColourConversion, EachSectorPicksItsComponentsAndTheHueIsNotWrapped)
{
    for (const HsvCase& c : kHsvCases) {
        // The -1 presets make any output left unwritten fail the comparison.
        float r = -1.0f, g = -1.0f, b = -1.0f;
        RgbFromHsv(c.h, c.s, c.v, r, g, b);
        EXPECT_EQ(r, c.r) << "h " << c.h << " s " << c.s << " v " << c.v;
        EXPECT_EQ(g, c.g) << "h " << c.h << " s " << c.s << " v " << c.v;
        EXPECT_EQ(b, c.b) << "h " << c.h << " s " << c.s << " v " << c.v;
    }
}

TEST(ColourConversion, RgbaConvertsTheColourAndCopiesAlpha)
{
    Rgba rgba{-1.0f, -1.0f, -1.0f, -1.0f};
    // Alpha 0.5 must pass through unchanged while hue 0 with full saturation and value becomes
    // pure red.
    RgbaFromHsva(Hsva{0.0f, 1.0f, 1.0f, 0.5f}, rgba);
    EXPECT_EQ(rgba.r, 1.0f);
    EXPECT_EQ(rgba.g, 0.0f);
    EXPECT_EQ(rgba.b, 0.0f);
    EXPECT_EQ(rgba.a, 0.5f);
}

TEST(ColourConversion, ResetTriggerParamSwitchesTheTriggerOff)
{
    ffglqs::ParamTrigger trigger("Go", "go");
    trigger.SetTriggered(true);
    ASSERT_TRUE(trigger.BoolValue());
    ResetTriggerParam(trigger);
    EXPECT_FALSE(trigger.BoolValue());
}

// A recorded call as text: "glUniform4f(5 | 1, 0, 0, 0.5)".
std::string Describe(const std::string& name, const std::vector<std::int64_t>& ints,
                     const std::vector<float>& floats)
{
    // Ints are joined by ", ". Floats follow after " |", each with a leading space, so
    // UniformInt(3, 3) gives "glUniform1i(3, 3)" and two floats give "glUniform2f(5 | 1 0.5)".
    std::string text = name + "(";
    for (std::size_t i = 0; i < ints.size(); ++i)
        text += (i ? ", " : "") + std::to_string(ints[i]);
    if (!floats.empty())
        text += " |";
    for (float value : floats) {
        char number[32];
        // Nine significant digits are enough to tell any two distinct floats apart, so a wrong
        // value cannot print like the expected one.
        std::snprintf(number, sizeof number, " %.9g", static_cast<double>(value));
        text += number;
    }
    return text + ")";
}

std::vector<std::string> Describe(const std::vector<gltest::GLCall>& calls)
{
    std::vector<std::string> texts;
    for (const gltest::GLCall& call : calls)
        texts.push_back(Describe(call.name, call.ints, call.floats));
    return texts;
}

// These two calls come first in every expected list, even for an effect with no parameters.
const std::string kWrapS = Describe("glTexParameteri", {0x0DE1, 0x2802, 0x812D}, {});
const std::string kWrapT = Describe("glTexParameteri", {0x0DE1, 0x2803, 0x812D}, {});

std::string Uniform(const char* name, std::int64_t location, std::vector<float> values)
{
    return Describe(name, {location}, values);
}

std::string UniformInt(std::int64_t location, std::int64_t value)
{
    return Describe("glUniform1i", {location, value}, {});
}

// Returns the same pointer so it can be passed straight into Add.
template <typename Param> Param* At(Param* param, std::int32_t location)
{
    param->SetUniformLocation(location);
    return param;
}

// The empty name gives no uniform name. These parameters are only uploaded, never declared.
TypedFloat* Typed(ParamType type, float value, std::uint32_t count = 1)
{
    return new TypedFloat("", type, value, count);
}

struct UploadCase
{
    const char* what;
    std::function<void(OpenEffect&)> registerParams;
    std::vector<std::string> uniformCalls; // after the two texture-parameter calls
};

const UploadCase kUploadCases[] = {
    {"no parameters", [](OpenEffect&) {}, {}},
    {"parameters without a location send nothing",
     [](OpenEffect& e) {
         e.Add(Float("a", 0.5f));
         e.Add(new ffgl::ParamBool("b", "b", true));
         e.Add(new ffgl::ParamInteger("i", "i", 1.0f));
     },
     {}},
    {"HSVA group with hsvToRgb: converted to RGBA",
     [](OpenEffect& e) {
         // A hue with count 4 at location 5 takes the next three members. Hue 0 at full saturation
         // and brightness gives red, with alpha 0.5.
         e.Add(At(Typed(ParamType::Hue, 0.0f, 4), 5));
         e.Add(Typed(ParamType::Saturation, 1.0f));
         e.Add(Typed(ParamType::Brightness, 1.0f));
         e.Add(Typed(ParamType::Alpha, 0.5f));
     },
     {Uniform("glUniform4f", 5, {1.0f, 0.0f, 0.0f, 0.5f})}},
    {"HSVA group without hsvToRgb: raw values",
     [](OpenEffect& e) {
         // Add returns the TypedFloat, so its conversion flag can be switched off in the same
         // statement.
         e.Add(At(Typed(ParamType::Hue, 0.0f, 4), 5))->hsvToRgb = false;
         e.Add(Typed(ParamType::Saturation, 1.0f));
         e.Add(Typed(ParamType::Brightness, 1.0f));
         e.Add(Typed(ParamType::Alpha, 0.5f));
     },
     {Uniform("glUniform4f", 5, {0.0f, 1.0f, 1.0f, 0.5f})}},
    {"HSV group of three: converted to RGB",
     [](OpenEffect& e) {
         e.Add(At(Typed(ParamType::Hue, 0.5f, 3), 6));
         e.Add(Typed(ParamType::Saturation, 1.0f));
         e.Add(Typed(ParamType::Brightness, 1.0f));
     },
     {Uniform("glUniform3f", 6, {0.0f, 1.0f, 1.0f})}},
    {"hue, saturation, brightness and a plain float: raw",
     [](OpenEffect& e) {
         // The fourth member is a plain Float, not Alpha, so the four values go out raw even
         // though the first three form an HSV group.
         e.Add(At(Typed(ParamType::Hue, 0.0f, 4), 7));
         e.Add(Typed(ParamType::Saturation, 1.0f));
         e.Add(Typed(ParamType::Brightness, 1.0f));
         e.Add(Typed(ParamType::Float, 0.5f));
     },
     {Uniform("glUniform4f", 7, {0.0f, 1.0f, 1.0f, 0.5f})}},
    {"a group of two is never converted",
     [](OpenEffect& e) {
         // The expected vec2 holds the raw hue 0.25 and saturation 0.75.
         e.Add(At(Typed(ParamType::Hue, 0.25f, 2), 8));
         e.Add(Typed(ParamType::Saturation, 0.75f));
     },
     {Uniform("glUniform2f", 8, {0.25f, 0.75f})}},
    {"a group of four second to last: a vec2 and the walk ends",
     [](OpenEffect& e) {
         e.Add(At(Float("a", 0.125f), 2));
         // This group of four has only "last" after it. The group becomes a vec2, and "last" is
         // not sent again on its own.
         e.Add(At(Float("g", 0.25f, 4), 3));
         e.Add(At(Float("last", 0.75f), 4));
     },
     {Uniform("glUniform1f", 2, {0.125f}), Uniform("glUniform2f", 3, {0.25f, 0.75f})}},
    {"a group cut to one member: a float",
     [](OpenEffect& e) { e.Add(At(Float("g", 0.25f, 3), 3)); },
     {Uniform("glUniform1f", 3, {0.25f})}},
    {"a group sends even without a location (GL ignores -1)",
     [](OpenEffect& e) {
         // This parameter has no location, so -1 is sent, and GL ignores a call at -1.
         e.Add(Float("g", 0.25f, 2));
         e.Add(Float("h", 0.5f));
     },
     {Uniform("glUniform2f", -1, {0.25f, 0.5f})}},
    {"a group ends before a member that is not a float parameter",
     [](OpenEffect& e) {
         e.Add(At(Float("g", 0.25f, 3), 3));
         // The spectrum member stops the float group at one member. It then sends its own four
         // zero levels as a vec4 at location 4.
         e.Add(At(new ffglqs::ParamFFT("f", "f", 2, {0, 0, 0, 0}, 1.0f), 4));
     },
     {Uniform("glUniform1f", 3, {0.25f}), Uniform("glUniform4f", 4, {0.0f, 0.0f, 0.0f, 0.0f})}},
    {"counts 0 and 9: a float, then a vec4 and the fifth member on its own",
     [](OpenEffect& e) {
         // A count of 0 still sends one float. A count of 9 sends only a vec4 built from "nine"
         // and the three members after it, and "fifth" follows alone.
         e.Add(At(Float("zero", 0.5f, 0), 1));
         e.Add(At(Float("nine", 1.0f, 9), 2));
         e.Add(Float("n2", 2.0f));
         e.Add(Float("n3", 3.0f));
         e.Add(Float("n4", 4.0f));
         e.Add(At(Float("fifth", 5.0f), 6));
     },
     {Uniform("glUniform1f", 1, {0.5f}), Uniform("glUniform4f", 2, {1.0f, 2.0f, 3.0f, 4.0f}),
      Uniform("glUniform1f", 6, {5.0f})}},
    {"single kinds: bool, trigger, integer (rounded), option, lone hue",
     [](OpenEffect& e) {
         e.Add(At(new ffgl::ParamBool("b", "b", true), 1));
         e.Add(At(new ffglqs::ParamTrigger("t", "t"), 2));
         // The value 2.5 rounds away from zero to 3 and is sent as an int.
         e.Add(At(new ffgl::ParamInteger("i", "i", 0.0f), 3))->AssignValue(2.5f);
         // The option's default 1 is sent as a float, not an int.
         e.Add(At(new ffgl::ParamOption("o", "o", {{"a", 0.0f}, {"b", 1.0f}}, 1), 4));
         e.Add(At(Typed(ParamType::Hue, 0.25f), 5));
     },
     {UniformInt(1, 1), UniformInt(2, 0), UniformInt(3, 3), Uniform("glUniform1f", 4, {1.0f}),
      Uniform("glUniform1f", 5, {0.25f})}},
    {"kinds whose class does not match their code send nothing",
     [](OpenEffect& e) {
         // Each code here sits on a float class. Like the plain buffer below, none of them is
         // sent.
         e.Add(At(Typed(ParamType::Bool, 1.0f), 1));
         e.Add(At(Typed(ParamType::Trigger, 1.0f), 2));
         e.Add(At(Typed(ParamType::Integer, 1.0f), 3));
         e.Add(At(Typed(ParamType::Option, 1.0f), 4));
         e.Add(At(Typed(ParamType::Buffer, 1.0f), 5));
         e.Add(At(new ffgl::ParamBuffer("p", "p", BufferUsage::Plain, 4), 6));
         e.Add(At(Typed(ParamType::Text, 1.0f), 7));
     },
     {}},
    {"an fft buffer sends its four levels",
     [](OpenEffect& e) {
         auto* fft = e.Add(At(new ffglqs::ParamFFT("f", "f", 3, {0, 0, 0, 0}, 1.0f), 9));
         // Bins 1, 2 and 4 lead to levels sqrt(7), 1, 2 and 4.
         fft->bands.Analyse({1.0f, 2.0f, 4.0f});
     },
     {Uniform("glUniform4f", 9, {std::sqrt(7.0f), 1.0f, 2.0f, 4.0f})}},
    {"a null entry is skipped",
     [](OpenEffect& e) {
         // The explicit template argument lets a null pointer be registered; the upload must step
         // over it.
         e.Add<ffgl::ParamBase>(nullptr);
         e.Add(At(Float("after", 0.5f), 3));
     },
     {Uniform("glUniform1f", 3, {0.5f})}},
};

class ParamUpload : public FakeGLTest
{
};

GL_CALLS_TEST_F(ParamUpload, EachKindAndGroupShapeMakesItsCallsAfterTheTwoWrapModes)
{
    for (const UploadCase& c : kUploadCases) {
        // A fresh effect for each case keeps one case's parameters out of the next.
        OpenEffect effect;
        c.registerParams(effect);
        // The recorder is made just before the upload, and the expected list holds exactly the
        // upload's calls.
        gltest::GLCallRecorder recorder;
        effect.SendParamUniforms(effect.program);
        std::vector<std::string> expected{kWrapS, kWrapT};
        expected.insert(expected.end(), c.uniformCalls.begin(), c.uniformCalls.end());
        EXPECT_EQ(Describe(recorder.Calls()), expected) << c.what;
    }
}

class ParamUploadGL : public gltest::GLTest
{
};

std::vector<float> ReadFloats(GLuint program, const char* name, int count)
{
    // The -99 fill shows any component the uniform did not supply; the vector is then cut to the
    // declared count.
    std::vector<float> values(4, -99.0f);
    const GLint location = testhost::GL().GetUniformLocation(program, name);
    EXPECT_NE(location, -1) << name << " is not an active uniform";
    testhost::GL().GetUniformfv(program, location, values.data());
    values.resize(static_cast<std::size_t>(count));
    return values;
}

GLint ReadInt(GLuint program, const char* name)
{
    GLint value = -99;
    // Unlike ReadFloats, this does not check that the location was found.
    testhost::GL().GetUniformiv(program, testhost::GL().GetUniformLocation(program, name), &value);
    return value;
}

// Declared by the assembly, located by StartGL and sent by a frame: the
// program holds the converted colours, the rounded integer, the short group
// and the analysed spectrum. The fixture's check for a pending GL error
// shows that each call matched its declared type.
TEST_F(ParamUploadGL, AFrameLeavesEachValueInTheProgram)
{
    OpenEffect effect;
    effect.Add(new TypedFloat("colour", ParamType::Hue, 0.0f, 4));
    effect.Add(new TypedFloat("", ParamType::Saturation, 1.0f));
    effect.Add(new TypedFloat("", ParamType::Brightness, 1.0f));
    effect.Add(new TypedFloat("", ParamType::Alpha, 0.5f));
    effect.Add(new TypedFloat("raw", ParamType::Hue, 0.0f, 4))->hsvToRgb = false;
    effect.Add(new TypedFloat("", ParamType::Saturation, 1.0f));
    effect.Add(new TypedFloat("", ParamType::Brightness, 1.0f));
    effect.Add(new TypedFloat("", ParamType::Alpha, 0.5f));
    effect.Add(new TypedFloat("tint", ParamType::Hue, 0.5f, 3));
    effect.Add(new TypedFloat("", ParamType::Saturation, 1.0f));
    effect.Add(new TypedFloat("", ParamType::Brightness, 1.0f));
    // Parameter 11 is set to -2.5 and must read back as -3.
    effect.Add(new ffgl::ParamInteger("count", "count", 0.0f))->AssignValue(-2.5f);
    effect.Add(new ffgl::ParamBool("flag", "flag", true));
    auto* spectrum = effect.Add(new ffglqs::ParamFFT("spectrum", "spectrum", 3, {0, 0, 0, 0}, 1.0f));
    // The spectrum is listed in fftParams as well as being registered as parameter 13.
    effect.fftParams.push_back(spectrum);
    // This group of four is second to last, so it becomes the vec2 "pair" with the 0.75 that
    // follows.
    effect.Add(Float("pair", 0.25f, 4));
    effect.Add(new TypedFloat("", ParamType::Float, 0.75f));
    // The body reads every uniform. An unused one would be inactive, and its location lookup in
    // ReadFloats would fail.
    effect.AssignFragmentText("void main() { fragColor = colour + raw + vec4( tint, float( count ) ) + "
                              "vec4( pair, float( flag ), 0.0 ) + spectrum; }\n");

    const Viewport viewport{0, 0, 16, 16};
    // StartGL must succeed before the bins are written and the frame is rendered.
    ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    // Parameter 13 is the spectrum, counted from zero in the order of the Add calls above.
    for (std::uint32_t bin = 0; bin < 3; ++bin)
        effect.WriteElementValue(13, bin, static_cast<float>(1u << bin)); // 1, 2, 4
    effect.RenderFrame(nullptr); // no input: the uniforms are sent all the same

    const GLuint program = effect.program.programId;
    EXPECT_EQ(ReadFloats(program, "colour", 4), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(ReadFloats(program, "raw", 4), (std::vector<float>{0.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(ReadFloats(program, "tint", 3), (std::vector<float>{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ReadInt(program, "count"), -3) << "rounded half away from zero";
    EXPECT_EQ(ReadInt(program, "flag"), 1);
    EXPECT_EQ(ReadFloats(program, "spectrum", 4), (std::vector<float>{std::sqrt(7.0f), 1.0f, 2.0f, 4.0f}));
    EXPECT_EQ(ReadFloats(program, "pair", 2), (std::vector<float>{0.25f, 0.75f}));
    // Ends the GL session that StartGL began, before the effect is destroyed.
    effect.StopGL();
}

} // namespace
