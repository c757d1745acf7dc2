/*
 * Sets up a one-input effect: the constructor allows exactly one input, appends the input's
 * varying and sampler declarations to the fragment header and installs a vertex shader that scales
 * the quad's UVs by maxUV; Draw binds the first input to that sampler, sets maxUV to the texture's
 * used fraction and draws the quad.
 */
#include "Effect.h"

namespace ffglqs {
namespace {

// i_uv must match the vertex text's output, and inputTexture must match the name Draw binds.
const char kHeaderAddition[] = "\nin vec2 i_uv;\nuniform sampler2D inputTexture;\n\n";
static_assert(sizeof(kHeaderAddition) - 1 == 48, "the header addition is 48 characters");

const char kVertexShaderText[] = "#version 410 core\n"
                                 "uniform vec2 maxUV;\n"
                                 "\n"
                                 "layout( location = 0 ) in vec4 vPosition;\n"
                                 "layout( location = 1 ) in vec2 vUV;\n"
                                 "\n"
                                 "out vec2 i_uv;\n"
                                 "\n"
                                 "void main()\n"
                                 "{\n"
                                 "\tgl_Position = vPosition;\n"
                                 "\ti_uv = vUV * maxUV;\n"
                                 "}\n";
static_assert(sizeof(kVertexShaderText) - 1 == 197, "the vertex text is 197 characters");

} // namespace

Effect::Effect()
{
    SetMinInputCount(1);
    SetMaxInputCount(1);
    fragmentHeader += kHeaderAddition;
    vertexShaderText = kVertexShaderText;
}

Effect::~Effect() = default;

std::uint32_t Effect::Draw(const FrameInput* frame)
{
    if (frame == nullptr || frame->inputCount < 1 || frame->inputTextures == nullptr ||
        frame->inputTextures[0] == nullptr)
        return HostFailure;
    const TextureInfo& input = *frame->inputTextures[0];
    program.Activate();
    program.BindTextureSampler("inputTexture", 0, input);
    // A 640×480 image in a 1024×512 texture gives maxUV 0.625, 0.9375, so sampling stops at the
    // used part.
    const float usedWidth = static_cast<float>(input.width) / static_cast<float>(input.hardwareWidth);
    const float usedHeight = static_cast<float>(input.height) / static_cast<float>(input.hardwareHeight);
    program.SetVec2("maxUV", usedWidth, usedHeight);
    quad.DrawQuad();
    return HostSuccess;
}

} // namespace ffglqs
