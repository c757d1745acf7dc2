#include "QvorKnobscatter.h"
#include "DirectGL.h"
#include "GLEntryPoints.h"
#include "PluginIdentity.h"

#include <glad/gl.h>

#include <cstdio>

const char gVertexShaderSource[] = "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; "
                                   "gl_TexCoord[0] = gl_MultiTexCoord0; "
                                   "gl_FrontColor = gl_Color; }";
const char gFragmentShaderSource[] =
    "uniform sampler2D inputTexture; void main() { vec4 c = texture2D(inputTexture, gl_TexCoord[0].st); "
    "gl_FragColor = c; }";

static_assert(sizeof gVertexShaderSource == 133 + 1, "vertex text length");
static_assert(sizeof gFragmentShaderSource == 118 + 1, "fragment text length");

QvorKnobscatter::QvorKnobscatter() : paramValues(identity::kParamCount, 0.0f)
{
    minInputCount = 1;
    maxInputCount = 1;
    for (std::uint32_t i = 1; i <= identity::kParamCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Param %02u", static_cast<unsigned>(i));
        RegisterParam(i - 1, name, 0.0f);
    }
}

std::uint32_t QvorKnobscatter::StartGL(const Viewport*)
{
    // Without every entry point there is no safe GL call to make: the
    // instance is not started rather than calling through a null pointer.
    if (!gl16::BindEntryPoints())
        return HostFailure;
    // Compile and link failures are only logged; the quad is then drawn
    // with no program current.
    shader.CompileEffectSources();
    // The sampler reads unit 0, its starting value, where the input is bound.
    // A program that did not link is never made current: GL would refuse it
    // and leave an error in the host's context.
    if (ProgramLinked())
        shader.Activate();
    shader.Deactivate();
    return 0;
}

bool QvorKnobscatter::ProgramLinked() const
{
    return shader.programId != 0 && shader.linkStatus == GL_TRUE;
}

std::uint32_t QvorKnobscatter::StopGL()
{
    shader.Release();
    return 0;
}

std::uint32_t QvorKnobscatter::SetFloatParam(std::uint32_t index, float value)
{
    if (index >= paramValues.size())
        return HostFailure;
    paramValues[index] = value;
    return 0;
}

float QvorKnobscatter::GetFloatParam(std::uint32_t index)
{
    return index < paramValues.size() ? paramValues[index] : 0.0f;
}

std::uint32_t QvorKnobscatter::RenderFrame(const FrameInput* input)
{
    if (input == nullptr || input->inputCount == 0 || input->inputTextures == nullptr ||
        input->inputTextures[0] == nullptr)
        return HostFailure;
    const TextureInfo& texture = *input->inputTextures[0];
    // A texture without an allocation has no used part: nothing is drawn,
    // and the frame is still a frame.
    if (texture.hardwareWidth == 0 || texture.hardwareHeight == 0)
        return 0;

    // Without a linked program the quad goes through no program at all,
    // never through the one the host left current.
    if (ProgramLinked())
        shader.Activate();
    else
        shader.Deactivate();
    const double smax = static_cast<double>(texture.width) / texture.hardwareWidth;
    const double tmax = static_cast<double>(texture.height) / texture.hardwareHeight;
    glActiveTexture(GL_TEXTURE0);
    directgl::BindTexture(directgl::kTexture2D, texture.handle);

    struct Corner
    {
        double s, t;
        float x, y;
    };
    const Corner corners[4] = {{0.0, 0.0, -1.0f, -1.0f},
                               {0.0, tmax, -1.0f, 1.0f},
                               {smax, tmax, 1.0f, 1.0f},
                               {smax, 0.0, 1.0f, -1.0f}};
    directgl::Begin(directgl::kQuads);
    for (const Corner& corner : corners) {
        glMultiTexCoord2d(GL_TEXTURE0, corner.s, corner.t);
        directgl::Vertex2f(corner.x, corner.y);
    }
    directgl::End();

    directgl::BindTexture(directgl::kTexture2D, 0);
    shader.Deactivate();
    return 0;
}

std::uint32_t CreateQvorKnobscatter(CFreeFrameGLPlugin** instance)
{
    *instance = nullptr;
    try {
        *instance = new QvorKnobscatter();
    } catch (...) {
        // Whatever was built of the object has been released by its
        // destructors; the registry's entries with it.
        return HostFailure;
    }
    return 0;
}
