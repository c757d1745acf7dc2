// GL hygiene of a frame: the host's own program, textures, vertex state and
// framebuffer change nothing that the frame draws, the frame leaves no GL
// error, and afterwards the bindings are the ones its build promises:
//   2.1: no program, vertex array or array buffer, unit 0 active with no 2D
//        texture (every frame ends with the same binding reset);
//   1.6: program 0, unit 0 active with no 2D texture; the vertex state is
//        the host's (the build never touches it). A frame that it refuses
//        makes no GL call at all.
// Neither build binds a framebuffer or sets the viewport.
#include "LibraryHost.h"

#include <string>
#include <vector>

namespace {

using hostrec::kFailure;
using hostrec::kSuccess;
using libhost::HostInContext;
using libhost::Is21;
using testhost::GL;

constexpr GLint kAny = -1; // a binding the case does not pin down

// The bindings a frame may touch. The 2D textures of units 0, 1 and 3 are
// read without changing the active unit that the host sees afterwards.
struct Bindings
{
    GLint activeUnit = kAny, unit0 = kAny, unit1 = kAny, unit3 = kAny, program = kAny, vertexArray = kAny,
          arrayBuffer = kAny, framebuffer = kAny;
    GLint viewport[4] = {kAny, kAny, kAny, kAny};

    static Bindings Read()
    {
        Bindings now;
        HostGLRead(GL_ACTIVE_TEXTURE, &now.activeUnit);
        const GLint units[] = {0, 1, 3};
        GLint* const fields[] = {&now.unit0, &now.unit1, &now.unit3};
        for (int i = 0; i < 3; ++i) {
            GL().ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + units[i]));
            HostGLRead(GL_TEXTURE_BINDING_2D, fields[i]);
        }
        GL().ActiveTexture(static_cast<GLenum>(now.activeUnit));
        HostGLRead(GL_CURRENT_PROGRAM, &now.program);
        HostGLRead(GL_VERTEX_ARRAY_BINDING, &now.vertexArray);
        HostGLRead(GL_ARRAY_BUFFER_BINDING, &now.arrayBuffer);
        HostGLRead(GL_DRAW_FRAMEBUFFER_BINDING, &now.framebuffer);
        GL().GetIntegerv(GL_VIEWPORT, now.viewport);
        return now;
    }

    // Lists every binding that differs from `expected` where it is pinned.
    std::string Differences(const Bindings& expected) const
    {
        std::string report;
        auto check = [&report](const char* name, GLint observed, GLint wanted) {
            if (wanted != kAny && observed != wanted)
                report += std::string(" ") + name + ": expected " + std::to_string(wanted) + ", observed " +
                          std::to_string(observed) + ";";
        };
        check("active unit", activeUnit, expected.activeUnit);
        check("2D texture of unit 0", unit0, expected.unit0);
        check("2D texture of unit 1", unit1, expected.unit1);
        check("2D texture of unit 3", unit3, expected.unit3);
        check("program", program, expected.program);
        check("vertex array", vertexArray, expected.vertexArray);
        check("array buffer", arrayBuffer, expected.arrayBuffer);
        check("draw framebuffer", framebuffer, expected.framebuffer);
        for (int i = 0; i < 4; ++i)
            check("viewport", viewport[i], expected.viewport[i]);
        return report;
    }

private:
    static void HostGLRead(GLenum name, GLint* value) { GL().GetIntegerv(name, value); }
};

// A program of the host's own that draws nothing like any input: in the
// core context it puts every vertex on one point, in the compatibility
// context it paints the quad red.
GLuint HostProgram(std::string* error)
{
    const char* vertex = Is21() ? "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n"
                                : "#version 110\nvoid main() { gl_Position = gl_Vertex; }\n";
    const char* fragment = Is21()
                               ? "#version 410 core\nout vec4 colour;\n"
                                 "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }\n"
                               : "#version 110\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    return testhost::HostProgram(vertex, fragment, error);
}

class ReliabilityGLState : public HostInContext
{
protected:
    void SetUp() override
    {
        HostInContext::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        hostProgram = HostProgram(&error);
        ASSERT_TRUE(error.empty()) << "the host's program: " << error;
        GL().GenVertexArrays(1, &hostVertexArray);
        GL().GenBuffers(1, &hostBuffer);
        target = std::make_unique<testhost::Framebuffer>(16, 16);
        ASSERT_TRUE(target->Complete());
    }
    void TearDown() override
    {
        if (context != nullptr) {
            GL().UseProgram(0);
            GL().BindVertexArray(0);
            GL().BindBuffer(GL_ARRAY_BUFFER, 0);
            GL().DeleteProgram(hostProgram);
            GL().DeleteVertexArrays(1, &hostVertexArray);
            GL().DeleteBuffers(1, &hostBuffer);
            hostTextures.clear();
            target.reset();
        }
        HostInContext::TearDown();
    }

    // Binds a program, a vertex array, an array buffer, textures on units
    // 0, 1 and 3 of the host's own and the host's framebuffer, with unit 3
    // left active; answers the bindings as the host set them.
    Bindings BindHostState()
    {
        hostTextures.clear();
        for (std::uint32_t seed : {201u, 202u, 203u})
            hostTextures.push_back(std::make_unique<testhost::PatternTexture>(4, 4, seed));
        const GLenum units[] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE3};
        for (int i = 0; i < 3; ++i) {
            GL().ActiveTexture(units[i]);
            GL().BindTexture(GL_TEXTURE_2D, hostTextures[static_cast<std::size_t>(i)]->name);
        }
        GL().UseProgram(hostProgram);
        GL().BindVertexArray(hostVertexArray);
        GL().BindBuffer(GL_ARRAY_BUFFER, hostBuffer);
        target->Clear(kBackground);
        return Bindings::Read();
    }

    GLuint hostProgram = 0, hostVertexArray = 0, hostBuffer = 0;
    std::vector<std::unique_ptr<testhost::PatternTexture>> hostTextures;
    std::unique_ptr<testhost::Framebuffer> target;
};

TEST_F(ReliabilityGLState, TheHostsBindingsChangeNothingDrawnAndTheFrameLeavesItsBuildsBindings)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture input(16, 16, 204);
    for (int frame = 1; frame <= 2; ++frame) { // the second frame finds the first one's state undone again
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Bindings host = BindHostState();
        ASSERT_EQ(host.activeUnit, GL_TEXTURE3);
        EXPECT_EQ(DrawFrame(instance, {16, 16, 16, 16, input.name}), kSuccess);
        const std::string pixels = testhost::CompareImages(input.texels, target->Read(), 16, 16);
        EXPECT_TRUE(pixels.empty()) << pixels;

        Bindings expected = host; // units 1 and 3, framebuffer and viewport stay the host's
        expected.activeUnit = GL_TEXTURE0;
        expected.unit0 = 0;
        expected.program = 0;
        if (Is21()) {
            expected.vertexArray = 0;
            expected.arrayBuffer = 0;
        }
        const std::string bindings = Bindings::Read().Differences(expected);
        EXPECT_TRUE(bindings.empty()) << bindings;
    }
}

// A frame without an input: the 1.6 build refuses it before any GL call;
// the 2.1 build runs its frame up to the failing draw and then its binding
// reset all the same, which clears the 2D texture of the unit the host had
// active. Neither draws anything or leaves an error.
TEST_F(ReliabilityGLState, AFrameWithoutAnInputDrawsNothingAndLeavesItsBuildsBindings)
{
    void* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    hostrec::TextureRecord* noTexture[] = {nullptr};
    const hostrec::FrameRecord frames[] = {{0, nullptr}, {1, noTexture}, {1, nullptr}};
    for (const hostrec::FrameRecord& frame : frames) {
        SCOPED_TRACE("inputCount " + std::to_string(frame.inputCount) +
                     (frame.inputTextures == nullptr ? ", no array" : ", a null texture"));
        const Bindings host = BindHostState();
        EXPECT_EQ(DrawFrame(instance, frame), kFailure);
        const std::string pixels =
            testhost::CompareImages(std::vector<std::uint32_t>(16 * 16, kBackground), target->Read(), 16, 16);
        EXPECT_TRUE(pixels.empty()) << pixels;
        Bindings expected = host;
        if (Is21()) {
            expected.unit3 = 0;
            expected.activeUnit = GL_TEXTURE0;
            expected.program = 0;
            expected.vertexArray = 0;
            expected.arrayBuffer = 0;
        }
        const std::string bindings = Bindings::Read().Differences(expected);
        EXPECT_TRUE(bindings.empty()) << bindings;
    }
}

} // namespace
