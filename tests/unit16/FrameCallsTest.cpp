// The calls of every frame after the first, through the host entry: the fake
// driver sees the lazily bound calls, and this file stands in for the
// four calls that the build makes on the system GL library. Its definitions
// of glBegin, glEnd, glVertex2f and glBindTexture win at link time over the
// library's for the core linked into this test, note each call where it falls
// among the fake driver's calls, and hand it on to the library's own function.
#include "PluginMain.h"

#include "FakeGL16.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct DirectCall
{
    const char* name;
    int argCount;
    double args[2];
    std::size_t fakeCallsBefore; // where it falls among the fake driver's calls
};

constexpr int kMaxDirectCalls = 64;
DirectCall gDirectCalls[kMaxDirectCalls];
int gDirectCount = 0;

void Note(const char* name, int argCount, double a = 0, double b = 0)
{
    if (gDirectCount < kMaxDirectCalls)
        gDirectCalls[gDirectCount] = DirectCall{name, argCount, {a, b}, fakegl::CallCount()};
    ++gDirectCount;
}

// The system library's own functions, found once at load so that a counted
// frame finds them without allocating.
template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
const auto gBegin = Next<void (*)(GLenum)>("glBegin");
const auto gEnd = Next<void (*)()>("glEnd");
const auto gVertex2f = Next<void (*)(GLfloat, GLfloat)>("glVertex2f");
const auto gBindTexture = Next<void (*)(GLenum, GLuint)>("glBindTexture");

std::string Render(const char* name, int argCount, const double* args)
{
    std::string text = std::string(name) + "(";
    for (int at = 0; at < argCount; ++at) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", at > 0 ? ", " : "", args[at]);
        text += number;
    }
    return text + ")";
}

// The fake driver's and the direct calls merged in the order in which they were made.
std::vector<std::string> FrameCalls()
{
    std::vector<std::string> calls;
    int direct = 0;
    for (std::size_t fake = 0; fake <= fakegl::CallCount(); ++fake) {
        for (; direct < gDirectCount && gDirectCalls[direct].fakeCallsBefore == fake; ++direct)
            calls.push_back(
                Render(gDirectCalls[direct].name, gDirectCalls[direct].argCount, gDirectCalls[direct].args));
        if (fake < fakegl::CallCount()) {
            const fakegl::Call& call = fakegl::CallAt(fake);
            calls.push_back(Render(call.name, call.argCount, call.args));
        }
    }
    return calls;
}

TEST(FrameCalls, EveryLaterFrameMakesExactlyTheImmediateModeQuadsCalls)
{
    InstallFakeGL();
    const Viewport viewport{0, 0, 1920, 1080};
    const HostValue created = plugMain(HostCodes::CreateGLInstance, HostValueFromPointer(&viewport), nullptr);
    ASSERT_NE(created, kAllOnesWord);
    void* const instance = PointerFromHostValue(created);
    TextureInfo texture{640, 480, 1024, 512, 7};
    TextureInfo* textures[] = {&texture};
    const FrameInput frame{1, textures};
    ASSERT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance), HostValue{0});

    // GL_TEXTURE0 33984, GL_TEXTURE_2D 3553, GL_QUADS 7; the fake driver's first name, the program, is 1.
    const std::vector<std::string> expected = {
        "glUseProgram(1)",
        "glActiveTexture(33984)",
        "glBindTexture(3553, 7)",
        "glBegin(7)",
        "glMultiTexCoord2d(33984, 0, 0)",
        "glVertex2f(-1, -1)",
        "glMultiTexCoord2d(33984, 0, 0.9375)",
        "glVertex2f(-1, 1)",
        "glMultiTexCoord2d(33984, 0.625, 0.9375)",
        "glVertex2f(1, 1)",
        "glMultiTexCoord2d(33984, 0.625, 0)",
        "glVertex2f(1, -1)",
        "glEnd()",
        "glBindTexture(3553, 0)",
        "glUseProgram(0)",
    };
    for (int number = 2; number <= 4; ++number) {
        fakegl::ClearLog();
        gDirectCount = 0;
        ASSERT_EQ(plugMain(HostCodes::ProcessGLFrame, HostValueFromPointer(&frame), instance), HostValue{0});
        EXPECT_EQ(FrameCalls(), expected) << "frame " << number;
    }
    EXPECT_EQ(plugMain(HostCodes::DestroyGLInstance, 0, instance), HostValue{0});
    plugMain(HostCodes::DestroyPrototype, 0, nullptr);
}

} // namespace

// Without a current context the library's functions do nothing; with one
// (the shader tests) they draw as before.
extern "C" {
void glBegin(GLenum mode)
{
    Note("glBegin", 1, mode);
    if (gBegin != nullptr)
        gBegin(mode);
}

void glEnd()
{
    Note("glEnd", 0);
    if (gEnd != nullptr)
        gEnd();
}

void glVertex2f(GLfloat x, GLfloat y)
{
    Note("glVertex2f", 2, x, y);
    if (gVertex2f != nullptr)
        gVertex2f(x, y);
}

void glBindTexture(GLenum target, GLuint texture)
{
    Note("glBindTexture", 2, target, texture);
    if (gBindTexture != nullptr)
        gBindTexture(target, texture);
}
}
