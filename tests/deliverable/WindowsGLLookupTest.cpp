// The GL 1.1 entry points a deliverable draws with are ones that
// wglGetProcAddress does not give: it answers null (or one of the sentinels
// 1, 2, 3, -1) for them, as it does for every GL 1.0/1.1 name. The 2.1 DLLs
// look their entry points up, so they must take these names from OPENGL32
// itself; the 1.6 DLLs call theirs through their imports from OPENGL32.
#ifdef _WIN32

#include "FrameScene.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

bool IsNoEntryPoint(PROC proc)
{
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    return value == 0 || value == 1 || value == 2 || value == 3 || value == -1;
}

// First the lookup in the host's own current context, then a frame drawn by
// an instance of the library in that context, pixel-exact. A 2.1 instance
// exists only when every entry point of the build was found (glTexParameteri
// included); its pixels need glBindTexture and glDrawArrays to be the real
// ones.
TEST(WindowsGLLookup, TheGL11NamesThatWglGetProcAddressDoesNotGiveStillDrawTheFrame)
{
    const bool is21 = libhost::Is21();
    std::string error;
    const auto context = testhost::GlContext::Create(libhost::TargetAnswers().profile, &error);
    ASSERT_TRUE(context) << error;
    ASSERT_NE(wglGetCurrentContext(), nullptr);

    const std::vector<const char*> names =
        is21 ? std::vector<const char*>{"glBindTexture", "glDrawArrays", "glTexParameteri"}
             : std::vector<const char*>{"glBegin", "glEnd", "glVertex2f", "glBindTexture"};
    for (const char* name : names) {
        EXPECT_TRUE(IsNoEntryPoint(wglGetProcAddress(name)))
            << "wglGetProcAddress(\"" << name << "\") gave an entry point";
        EXPECT_NE(GetProcAddress(GetModuleHandleA("opengl32.dll"), name), nullptr)
            << name << " is not exported by opengl32.dll";
    }

    libhost::Library library;
    ASSERT_TRUE(library.Load(&error)) << error;
    {
        const libhost::Scene scene(library, 37, 23, 4711);
        EXPECT_TRUE(scene.Ready()) << "CreateGLInstance failed";
        if (scene.Ready()) {
            EXPECT_EQ(scene.Draw(), hostrec::kSuccess);
            EXPECT_EQ(scene.Compare(), "");
        }
    }
    EXPECT_TRUE(library.Close());
}

} // namespace

#endif // _WIN32
