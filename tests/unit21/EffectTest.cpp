// The one-input effect layer's Draw and texts, and the effect: its N
// parameters and its factory, out of memory included.
#include "OpenEffect.h"

#include "Allocations.h"
#include "EffectFactory.h"
#include "ExpectedTexts.h"
#include "GLTestSupport.h"
#include "HostGL.h"
#include "PluginIdentity.h"
#include "ShaderTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GetInteger;
using gltest::GLCallRecorder;

TEST(Effect, DeclaresOneInputAndItsShaderTexts)
{
    const OpenEffect effect;
    EXPECT_EQ(effect.MinInputCount(), 1u);
    EXPECT_EQ(effect.MaxInputCount(), 1u);
    // The fragment header is the version header followed by the 2.1 addition.
    EXPECT_EQ(effect.fragmentHeader,
              std::string(shadertext::kFragmentHeader21) + shadertext::kHeaderAddition21);
    EXPECT_EQ(effect.vertexShaderText, shadertext::kVertex21);
}

class EffectDraw : public gltest::GLTest
{
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        const Viewport viewport{0, 0, 16, 16};
        // Draw needs the objects StartGL makes, so SetUp fails the test if StartGL does not
        // succeed.
        ASSERT_EQ(effect.StartGL(&viewport), HostSuccess);
    }
    void TearDown() override
    {
        effect.StopGL();
        gltest::GLTest::TearDown();
    }

    OpenKnobscatter effect;
};

GL_CALLS_TEST_F(EffectDraw, WithoutAFirstInputTextureFailsWithoutAnyGLCall)
{
    // Fields read as width, height, allocated width, allocated height and handle, as the case
    // names below show.
    TextureInfo texture{16, 16, 16, 16, 1};
    TextureInfo* nullFirst[] = {nullptr, &texture};
    TextureInfo* valid[] = {&texture};
    struct Case
    {
        const char* what;
        const FrameInput* frame;
    };
    // Four ways to lack a first texture: a valid array with a count of 0, a count of 1 over a null
    // array, and a null first entry followed by a real one.
    const FrameInput noInputs{0, valid};
    const FrameInput nullArray{1, nullptr};
    const FrameInput nullTexture{2, nullFirst};
    const Case cases[] = {
        {"no frame record", nullptr},
        {"inputCount 0", &noInputs},
        {"a null texture array", &nullArray},
        {"a null first texture", &nullTexture},
    };
    for (const Case& c : cases) {
        GLCallRecorder recorder;
        EXPECT_EQ(effect.Draw(c.frame), HostFailure) << c.what;
        // An empty list proves Draw checks its input before touching GL.
        EXPECT_EQ(recorder.Names(), std::vector<std::string>{}) << c.what;
    }
}

// Only the first of several inputs is bound; maxUV is the used part of it.
GL_CALLS_TEST_F(EffectDraw, BindsTheFirstInputOnUnitZeroAndSetsItsUsedPart)
{
    struct Case
    {
        const char* what;
        TextureInfo first;
        std::vector<float> maxUV;
    };
    const Case cases[] = {
        {"a texture filled by its picture", {64, 48, 64, 48, 0}, {1.0f, 1.0f}},
        {"1280 x 720 in 2048 x 1024", {1280, 720, 2048, 1024, 0}, {0.625f, 0.703125f}},
    };
    testhost::PatternTexture first(16, 16, 1), second(16, 16, 2);
    // Taken by value so the real texture name can be written into the case's first input.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.first.handle = first.name;
        TextureInfo other{16, 16, 16, 16, second.name};
        TextureInfo* inputs[] = {&c.first, &other};
        const FrameInput frame{2, inputs};
        GLCallRecorder recorder;
        EXPECT_EQ(effect.Draw(&frame), HostSuccess);
        const auto binds = recorder.CallsNamed("glBindTexture");
        ASSERT_EQ(binds.size(), 1u);
        // The only bind is GL_TEXTURE_2D with the first input's name; the second input is never
        // bound.
        EXPECT_EQ(binds[0].ints, (std::vector<std::int64_t>{GL_TEXTURE_2D, first.name}));
        const auto units = recorder.CallsNamed("glActiveTexture");
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].ints.at(0), GL_TEXTURE0);
        const auto maxUV = recorder.CallsNamed("glUniform2f");
        ASSERT_EQ(maxUV.size(), 1u);
        EXPECT_EQ(maxUV[0].floats, c.maxUV);
        EXPECT_TRUE(recorder.CallsNamed("glTexParameteri").empty()) << "Draw sets no texture parameter";
        EXPECT_EQ(recorder.CallsNamed("glDrawArrays").size(), 1u);
        // The shader layer resets these after the frame, not Draw.
        EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_CURRENT_PROGRAM)), effect.program.programId);
        EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_VERTEX_ARRAY_BINDING)), effect.quad.vertexArray);
        EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), first.name);
        ResetGLBindings();
    }
}

TEST(Knobscatter, PublishesNUnnamedFloatParametersAtZeroAndThePassThroughText)
{
    const OpenKnobscatter effect;
    // Exactly kParamCount parameters, each checked by index.
    ASSERT_EQ(effect.CountParams(), identity::kParamCount);
    for (std::uint32_t index = 0; index < identity::kParamCount; ++index) {
        const auto* param = dynamic_cast<const ffgl::ParamFloat*>(effect.params[index]);
        ASSERT_NE(param, nullptr) << index;
        // Expected names are 1-based: index 0 gives the name for 1.
        const std::string name = testhost::ExpectedParamName(index + 1);
        EXPECT_EQ(param->Name(), name);
        EXPECT_STREQ(param->UniformName(), "") << name;
        EXPECT_EQ(param->TypeCode(), static_cast<std::uint32_t>(ParamType::Float)) << name;
        EXPECT_EQ(param->DefaultValue(), 0.0f) << name;
        EXPECT_EQ(param->CurrentValue(), 0.0f) << name;
        EXPECT_EQ(param->componentCount, 1u) << name;
    }
    // One past the last index finds nothing.
    EXPECT_EQ(effect.FindParam(identity::kParamCount), nullptr);
    EXPECT_EQ(effect.MinInputCount(), 1u);
    EXPECT_EQ(effect.MaxInputCount(), 1u);
    EXPECT_EQ(effect.fragmentText, gPassthroughFragment);
}

TEST(Knobscatter, FactoryMakesAnInstanceOrAnswersFailure)
{
    ffgl::PluginBase* made = nullptr;
    ASSERT_EQ(CreateQvorKnobscatter(&made), HostSuccess);
    const std::unique_ptr<ffgl::PluginBase> owner(made);
    EXPECT_NE(dynamic_cast<qvor::freeframe::effect::QvorKnobscatter*>(made), nullptr);
    // With no place to store the instance the factory answers failure.
    EXPECT_EQ(CreateQvorKnobscatter(nullptr), HostFailure);
}

// Running out of memory at each allocation of the construction in turn:
// the factory stores null and answers failure, and the leak check at exit
// shows that nothing it took stays behind.
TEST(Knobscatter, FactoryOutOfMemoryAtAnyStepStoresNullAndKeepsNothing)
{
    std::size_t failing = 1;
    for (;; ++failing) {
        // Preset to a non-null pointer so the test proves the factory writes null on failure
        // rather than leaving the value untouched.
        ffgl::PluginBase* made = reinterpret_cast<ffgl::PluginBase*>(&failing);
        testhost::allocations::Arm(failing);
        const std::uint32_t answer = CreateQvorKnobscatter(&made);
        // Disarm reports whether the armed allocation was refused; if not, construction needed
        // fewer allocations than failing and finished normally.
        const bool failed = testhost::allocations::Disarm().refused;
        if (!failed) {
            EXPECT_EQ(answer, HostSuccess);
            // The success round owns the instance and deletes it.
            delete made;
            break;
        }
        EXPECT_EQ(answer, HostFailure) << "allocation " << failing;
        EXPECT_EQ(made, nullptr) << "allocation " << failing;
    }
    // If construction takes k allocations, rounds 1 to k fail and the loop ends at failing = k +
    // 1, which must exceed the parameter count.
    EXPECT_GT(failing, identity::kParamCount) << "every parameter is an allocation of its own";
}

} // namespace
