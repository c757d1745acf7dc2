// Fragment source assembly: declarations by parameter kind and group, snippet
// order, the effect's exact texts, and compiling what comes out in a real
// core 4.1 context.
#include "OpenEffect.h"

#include "GLTestSupport.h"
#include "ShaderSnippets.h"
#include "ShaderTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Registrar = std::function<void(OpenEffect&)>;

std::string SnippetText(SnippetId id)
{
    // at throws for an id with no snippet.
    return gShaderSnippets.at(id);
}

struct DeclarationCase
{
    const char* what;
    Registrar registerParams;
    std::string declarations;
};

const DeclarationCase kDeclarationCases[] = {
    {"no parameters", [](OpenEffect&) {}, ""},
    {"floats without a uniform name",
     [](OpenEffect& e) {
         // A float without a uniform name declares nothing, even with a count of 3.
         e.Add(new ffgl::ParamFloat("Param 01", "", 0.0f, 1));
         e.Add(new ffgl::ParamFloat("Param 02", "", 0.0f, 3));
     },
     ""},
    {"a plain float", [](OpenEffect& e) { e.Add(Float("u", 0.0f)); }, "uniform float u;\n"},
    {"a group of three swallows its named followers whatever their types",
     [](OpenEffect& e) {
         // A count of 3 opens a group: u plus the next two parameters, whatever their type codes,
         // become one vec3, and "after" is declared on its own.
         e.Add(Float("u", 0.0f, 3));
         e.Add(new TypedFloat("b", ParamType::Bool, 0.0f));
         e.Add(new TypedFloat("i", ParamType::Integer, 0.0f));
         e.Add(Float("after", 0.0f));
     },
     "uniform vec3 u;\nuniform float after;\n"},
    {"an unnamed group opener skips nothing",
     [](OpenEffect& e) {
         // The group opener has no uniform name, so it declares nothing and its followers are
         // declared one by one.
         e.Add(new ffgl::ParamFloat("Opener", "", 0.0f, 3));
         e.Add(Float("a", 0.0f));
         e.Add(new ffgl::ParamBool("b", "b", false));
     },
     "uniform float a;\nuniform bool b;\n"},
    {"the count decides before the type code",
     [](OpenEffect& e) {
         // The count of 2 makes a vec2 despite the Integer type code, and "second" is taken into
         // it.
         e.Add(new TypedFloat("v", ParamType::Integer, 0.0f, 2));
         e.Add(Float("second", 0.0f));
     },
     "uniform vec2 v;\n"},
    {"bool, trigger, integer and option",
     [](OpenEffect& e) {
         e.Add(new ffgl::ParamBool("b", "b", true));
         e.Add(new ffglqs::ParamTrigger("t", "t"));
         e.Add(new ffgl::ParamInteger("i", "i", 0.0f));
         // An option parameter is declared as a float.
         e.Add(new ffgl::ParamOption("o", "o", {{"one", 0.0f}}, 0));
     },
     "uniform bool b;\nuniform bool t;\nuniform int i;\nuniform float o;\n"},
    {"buffers: fft gives a vec4, plain nothing; text nothing",
     [](OpenEffect& e) {
         // Only the FFT buffer declares a uniform; a plain buffer, a text parameter and a float
         // carrying the Buffer type code declare nothing.
         e.Add(new ffglqs::ParamFFT("f", "f", 8, {0, 0, 0, 0}, 1.0f));
         e.Add(new ffgl::ParamBuffer("p", "p", BufferUsage::Plain, 4));
         e.Add(new TypedFloat("x", ParamType::Text, 0.0f));
         e.Add(new TypedFloat("y", ParamType::Buffer, 0.0f)); // not a buffer object
     },
     "uniform vec4 f;\n"},
    {"a lone hue and an unlisted type code are floats",
     [](OpenEffect& e) {
         e.Add(new TypedFloat("h", ParamType::Hue, 0.0f));
         // 77 and 0xFFFFFFF0 match no listed type code, so they fall back to float.
         e.Add(new TypedFloat("z", 77u, 0.0f));
         e.Add(new TypedFloat("big", 0xFFFFFFF0u, 0.0f));
     },
     "uniform float h;\nuniform float z;\nuniform float big;\n"},
    {"a group cut short by the end is declared with the members it has",
     [](OpenEffect& e) {
         // A count of 4 with only one follower makes a group of two members: pair and last, so a
         // vec2.
         e.Add(Float("pair", 0.0f, 4));
         e.Add(Float("last", 0.0f));
     },
     "uniform vec2 pair;\n"},
    {"a group of one member left is a float",
     [](OpenEffect& e) {
         e.Add(Float("a", 0.0f));
         // A count of 3 on the last parameter leaves one member, declared as a float.
         e.Add(Float("lonely", 0.0f, 3));
     },
     "uniform float a;\nuniform float lonely;\n"},
    {"a group ends before a member that is not a float parameter",
     [](OpenEffect& e) {
         e.Add(Float("g", 0.0f, 3));
         // The FFT parameter stops g's group after one member, so g is a float and f and h are
         // declared on their own.
         e.Add(new ffglqs::ParamFFT("f", "f", 4, {0, 0, 0, 0}, 1.0f));
         e.Add(Float("h", 0.0f));
     },
     "uniform float g;\nuniform vec4 f;\nuniform float h;\n"},
    {"counts outside 1 to 4: 0 is a float, 9 a vec4 of four members",
     [](OpenEffect& e) {
         e.Add(Float("zero", 0.0f, 0));
         // A count of 9 is capped at four members: nine, n2, n3 and n4 form a vec4, and fifth
         // follows outside it.
         e.Add(Float("nine", 0.0f, 9));
         e.Add(Float("n2", 0.0f));
         e.Add(Float("n3", 0.0f));
         e.Add(Float("n4", 0.0f));
         e.Add(Float("fifth", 0.0f));
     },
     "uniform float zero;\nuniform vec4 nine;\nuniform float fifth;\n"},
    {"a null entry declares nothing",
     [](OpenEffect& e) {
         // A null parameter is skipped and does not end or start a group.
         e.Add<ffgl::ParamBase>(nullptr);
         e.Add(Float("after", 0.0f));
     },
     "uniform float after;\n"},
};

TEST(FragmentSource, DeclaresEachParameterUniformByKindAndGroupInListOrder)
{
    for (const DeclarationCase& c : kDeclarationCases) {
        OpenEffect effect;
        c.registerParams(effect);
        const std::string code = "void main() {}\n";
        // The assembled source is exactly the header, then the declarations, then the code.
        EXPECT_EQ(effect.BuildFragmentSource(code), effect.fragmentHeader + c.declarations + code) << c.what;
    }
}

TEST(FragmentSource, AppendsIncludedSnippetsOnceEachInIdOrderBeforeTheCode)
{
    OpenEffect effect;
    effect.Add(Float("u", 0.0f));
    effect.includedSnippets.insert(SnippetId::Noise);
    effect.includedSnippets.insert(SnippetId::Map);
    effect.includedSnippets.insert(SnippetId::Random);
    effect.includedSnippets.insert(SnippetId::Noise);
    // Duplicates collapse, and an id with no snippet text adds nothing.
    effect.includedSnippets.insert(static_cast<SnippetId>(7)); // no such snippet: adds nothing
    // Inserted as Noise, Map, Random but expected as Random, Map, Noise: snippets follow id order,
    // not insertion order.
    const std::string expected = effect.fragmentHeader + "uniform float u;\n" +
                                 SnippetText(SnippetId::Random) + SnippetText(SnippetId::Map) +
                                 SnippetText(SnippetId::Noise);
    EXPECT_EQ(effect.BuildFragmentSource("code\n"), expected + "code\n");
    EXPECT_EQ(effect.BuildFragmentSource(""), expected)
        << "an empty code ends the source with the last snippet";
}

TEST(FragmentSource, AssignFragmentTextCopiesAndIgnoresItsOwnText)
{
    OpenEffect effect;
    EXPECT_EQ(effect.fragmentText, "");
    std::string text = "void main() {}\n";
    effect.AssignFragmentText(text);
    // Changing the caller's string afterwards must not change the stored text.
    text[0] = 'X';
    EXPECT_EQ(effect.fragmentText, "void main() {}\n") << "a copy, not a reference";
    // Assigning the stored text to itself leaves it intact.
    effect.AssignFragmentText(effect.fragmentText);
    EXPECT_EQ(effect.fragmentText, "void main() {}\n");
    const std::string longer(5000, 'a');
    effect.AssignFragmentText(longer);
    EXPECT_EQ(effect.fragmentText, longer);
}

TEST(FragmentSource, EffectSourceIsHeaderAdditionAndItsOneLineByteForByte)
{
    const OpenKnobscatter effect;
    // The effect's text is compared by content with the expected line, byte for byte.
    EXPECT_STREQ(gPassthroughFragment, shadertext::kEffectLine21);
    EXPECT_EQ(effect.fragmentText, shadertext::kEffectLine21);
    EXPECT_EQ(effect.BuildFragmentSource(effect.fragmentText), std::string(shadertext::kFragmentHeader21) +
                                                                   shadertext::kHeaderAddition21 +
                                                                   shadertext::kEffectLine21);
    EXPECT_EQ(effect.vertexShaderText, shadertext::kVertex21);
}

class FragmentSourceGL : public gltest::GLTest
{
};

TEST_F(FragmentSourceGL, EffectTextsCompileAndLink)
{
    OpenKnobscatter effect;
    gltest::OutputCapture output;
    const Viewport viewport{0, 0, 16, 16};
    // StartGL compiles and links the assembled source in the core 4.1 context; any stage or link
    // failure shows up as a FAILED line.
    EXPECT_EQ(effect.StartGL(&viewport), HostSuccess);
    EXPECT_NE(effect.program.programId, 0u);
    effect.StopGL();
    EXPECT_EQ(output.StandardOutput().find("FAILED"), std::string::npos) << output.StandardOutput();
}

// Each snippet set goes through the assembly, and main calls into every
// snippet so that the linked program really uses it.
TEST_F(FragmentSourceGL, IncludedSnippetsCompileAndLinkAfterTheHeader)
{
    struct Case
    {
        const char* what;
        std::vector<SnippetId> ids;
        const char* use;
    };
    const Case cases[] = {
        {"Random", {SnippetId::Random}, "random()"},
        {"Map", {SnippetId::Map}, "map( 0.5, 0.0, 2.0 )"},
        {"Noise", {SnippetId::Noise}, "simplex3d( vec3( i_uv, time ) )"},
        {"Random and Noise",
         {SnippetId::Noise, SnippetId::Random},
         "random() + simplex3d( vec3( i_uv, 1.0 ) )"},
        {"all three",
         {SnippetId::Map, SnippetId::Noise, SnippetId::Random},
         "map( random(), 0.0, 1.0 ) + fractal_noise( vec3( i_uv, 0.0 ), vec4( 0.5 ) )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenEffect effect;
        // Any insertion order works, since the assembly orders snippets by id.
        effect.includedSnippets.insert(c.ids.begin(), c.ids.end());
        // The text declares neither fragColor, i_uv nor time; it compiles only if the header and
        // snippets provide them.
        effect.AssignFragmentText(std::string("void main() { fragColor = vec4( ") + c.use + " ); }\n");
        gltest::OutputCapture output;
        const Viewport viewport{0, 0, 16, 16};
        EXPECT_EQ(effect.StartGL(&viewport), HostSuccess);
        effect.StopGL();
        EXPECT_EQ(output.StandardOutput().find("FAILED"), std::string::npos) << output.StandardOutput();
    }
}

} // namespace
