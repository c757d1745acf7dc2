// The GLSL texts that the deliverables hand to the driver, written here apart
// from the plug-ins' own copies: the tests compare what the plug-ins give the
// driver with these, and the benchmarks' floors compile exactly these.
#pragma once

namespace shadertext {

// FFGL 2.1: the vertex text, and the fragment source as the plug-in assembles
// it (the shader layer's header, the effect layer's addition, the effect's
// line; no parameter uniform, no snippet).
constexpr char kVertex21[] = "#version 410 core\n"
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
constexpr char kFragmentHeader21[] = "#version 410 core\n"
                                     "out vec4 fragColor;\n"
                                     "uniform vec2 resolution;\n"
                                     "uniform float time;\n"
                                     "uniform float deltaTime;\n"
                                     "uniform int frame;\n"
                                     "uniform float bpm;\n"
                                     "uniform float phase;\n";
constexpr char kHeaderAddition21[] = "\nin vec2 i_uv;\nuniform sampler2D inputTexture;\n\n";
constexpr char kEffectLine21[] = "void main() { fragColor = texture( inputTexture, i_uv ); }\n";
static_assert(sizeof kVertex21 - 1 == 197 && sizeof kFragmentHeader21 - 1 == 167 &&
                  sizeof kHeaderAddition21 - 1 == 48,
              "the 2.1 texts");

// FFGL 1.6: the two fixed texts.
constexpr char kVertex16[] = "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; "
                             "gl_TexCoord[0] = gl_MultiTexCoord0; gl_FrontColor = gl_Color; }";
constexpr char kFragment16[] =
    "uniform sampler2D inputTexture; void main() { vec4 c = texture2D(inputTexture, "
    "gl_TexCoord[0].st); gl_FragColor = c; }";
static_assert(sizeof kVertex16 - 1 == 133 && sizeof kFragment16 - 1 == 118, "the 1.6 texts");

} // namespace shadertext
