// Headless EGL context on Mesa: surfaceless platform, rendering into FBOs.
#include "GlContext.h"
#include "HostGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace testhost {
namespace {

// Owns one EGL context on the display that OpenDisplay shares. No surface is ever bound, so all
// rendering must go into FBOs. The display itself is never terminated here, because every later
// context reuses it.
class EglContext final : public GlContext
{
public:
    EglContext(EGLDisplay display, EGLContext context) : display(display), context(context) {}

    // Unbinds the context from this thread before destroying it. The shared display stays
    // initialized for the next context.
    ~EglContext() override
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }

    bool MakeCurrent() override
    {
        // Both the draw and the read surface are EGL_NO_SURFACE, which the surfaceless platform
        // accepts.
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

    void ReleaseCurrent() override
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay display;
    EGLContext context;
};

// Keeps the first display that initializes in a function static, so every later call answers it at
// once. A failure is not cached, so the next call tries again. `error` is written only on failure.
EGLDisplay OpenDisplay(std::string* error)
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY)
        return display;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        *error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    // The surfaceless Mesa platform gives a display that needs no window system.
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate == EGL_NO_DISPLAY || eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
        *error = "no surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

} // namespace

void (*GlContext::Resolve(const char* name))()
{
    return eglGetProcAddress(name);
}

std::unique_ptr<GlContext> GlContext::Create(Profile profile, std::string* error)
{
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    EGLDisplay display = OpenDisplay(error);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // Selects desktop OpenGL instead of OpenGL ES for this thread; eglCreateContext below depends
    // on that choice.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        *error = "eglBindAPI(EGL_OPENGL_API) failed";
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The result is not checked. When no config matches, configCount stays 0 and the context is
    // created with EGL_NO_CONFIG_KHR.
    eglChooseConfig(display, configAttributes, &config, 1, &configCount);
    const EGLint profileBit = profile == Profile::Core41 ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                                         : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT;
    // Core41 asks for a 4.1 core context; Compatibility asks for a 2.0 compatibility one.
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        profile == Profile::Core41 ? 4 : 2,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        profile == Profile::Core41 ? 1 : 0,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        profileBit,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        *error = "eglCreateContext failed";
        return nullptr;
    }
    // The context is wrapped before MakeCurrent so that each later failure return destroys it
    // through the destructor.
    auto result = std::make_unique<EglContext>(display, context);
    if (!result->MakeCurrent()) {
        *error = "eglMakeCurrent failed";
        return nullptr;
    }
    // Fills the one process-wide HostGL table from this context, replacing any entries a previous
    // context loaded.
    std::string missing = GL().Load(&GlContext::Resolve);
    if (!missing.empty()) {
        *error = "GL entry point missing: " + missing;
        return nullptr;
    }
    return result;
}

} // namespace testhost
