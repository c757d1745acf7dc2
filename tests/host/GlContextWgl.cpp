// WGL context on a hidden window: a legacy context first (needed to reach
// wglCreateContextAttribsARB), then a 4.1 core context for the 2.1 build or
// the legacy context itself, which is a compatibility one, for the 1.6 build.
// Rendering goes into FBOs; the window is never shown.
#include "GlContext.h"
#include "HostGL.h"

#include <GL/wglext.h>

#include <cstdint>
#include <cstdio>

namespace testhost {
namespace {

// The window class name, registered at most once per process by RegisterWindowClass.
const char kWindowClass[] = "qvorTestHostGL";

// Reads GetLastError, so it must be called right after the failing call, before any other API call
// can change that value.
std::string LastError(const char* what)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (error %lu)", what,
                  static_cast<unsigned long>(GetLastError()));
    return text;
}

// The static lambda runs once, so its result is fixed for the process and a failure is never
// retried. A class that already exists counts as success.
bool RegisterWindowClass()
{
    static const bool registered = [] {
        WNDCLASSA windowClass = {};
        // CS_OWNDC gives the window a private DC, so the DC that carries the pixel format and the
        // context stays the same one.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// Owns a hidden window, its DC and one GL context. Create fills the public fields step by step.
// The destructor releases only what was set, in reverse order, so dropping a half-built object on
// failure cleans it up.
class WglContext final : public GlContext
{
public:
    ~WglContext() override
    {
        // Unbinds the context only when it is current on this thread, then deletes it.
        if (context != nullptr) {
            if (wglGetCurrentContext() == context)
                wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (dc != nullptr)
            ReleaseDC(window, dc);
        if (window != nullptr)
            DestroyWindow(window);
    }

    bool MakeCurrent() override { return wglMakeCurrent(dc, context) == TRUE; }

    void ReleaseCurrent() override { wglMakeCurrent(nullptr, nullptr); }

    // Window, device context and pixel format; answers an error text or "".
    std::string OpenWindow()
    {
        if (!RegisterWindowClass())
            return LastError("RegisterClassA");
        window = CreateWindowExA(0, kWindowClass, "test host",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 64, 64,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window == nullptr)
            return LastError("CreateWindowExA");
        dc = GetDC(window);
        if (dc == nullptr)
            return LastError("GetDC");
        PIXELFORMATDESCRIPTOR format = {};
        format.nSize = sizeof format;
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 32;
        format.cAlphaBits = 8;
        format.cDepthBits = 24;
        format.cStencilBits = 8;
        format.iLayerType = PFD_MAIN_PLANE;
        // ChoosePixelFormat answers the closest format it supports; an index of 0 means none.
        const int index = ChoosePixelFormat(dc, &format);
        if (index == 0)
            return LastError("ChoosePixelFormat");
        // A window's pixel format can be set only once, so each WglContext makes its own window.
        if (!SetPixelFormat(dc, index, &format))
            return LastError("SetPixelFormat");
        return {};
    }

    // Replaces the current legacy context with one made from `attributes`.
    std::string UpgradeContext(const int* attributes)
    {
        // wglGetProcAddress answers per the current context, so the legacy context must already be
        // current here.
        auto createContextAttribs =
            reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(Resolve("wglCreateContextAttribsARB"));
        if (createContextAttribs == nullptr)
            return "wglCreateContextAttribsARB is missing";
        // Passing nullptr as the second argument means the new context shares no objects with
        // another.
        HGLRC upgraded = createContextAttribs(dc, nullptr, attributes);
        if (upgraded == nullptr)
            return LastError("wglCreateContextAttribsARB");
        // The legacy context is dropped only after the new one exists. If creation fails, the
        // legacy context stays current and owned.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        context = upgraded;
        if (!MakeCurrent())
            return LastError("wglMakeCurrent");
        return {};
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// Never answers null, so callers can format or parse the text without checking it first.
const char* VersionText()
{
    const auto* version = reinterpret_cast<const char*>(GL().GetString(GL_VERSION));
    return version != nullptr ? version : "(null)";
}

// The context's version as major * 10 + minor.
int ContextVersion()
{
    int major = 0, minor = 0;
    // For example, "4.6.0 …" gives 46 and "3.3 …" gives 33. Text without two leading numbers gives
    // 0, which fails the 4.1 check.
    if (std::sscanf(VersionText(), "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 10 + minor;
}

} // namespace

void (*GlContext::Resolve(const char* name))()
{
    // wglGetProcAddress answers only extension and post-1.1 names; the GL
    // 1.0/1.1 ones come from opengl32.dll itself. Some drivers answer small
    // sentinel values instead of null.
    PROC proc = wglGetProcAddress(name);
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    // These values (0 through 3, and -1) count as "not found". The name is then looked up in
    // opengl32.dll, which the process has already loaded, since the WGL calls come from it.
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        HMODULE opengl = GetModuleHandleA("opengl32.dll");
        proc = opengl != nullptr ? GetProcAddress(opengl, name) : nullptr;
    }
    return reinterpret_cast<void (*)()>(proc);
}

std::unique_ptr<GlContext> GlContext::Create(Profile profile, std::string* error)
{
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    // From here on, every early return frees the window, DC and context through the unique_ptr.
    auto result = std::make_unique<WglContext>();
    *error = result->OpenWindow();
    if (!error->empty())
        return nullptr;
    result->context = wglCreateContext(result->dc);
    if (result->context == nullptr) {
        *error = LastError("wglCreateContext");
        return nullptr;
    }
    if (!result->MakeCurrent()) {
        *error = LastError("wglMakeCurrent");
        return nullptr;
    }
    // Only Core41 upgrades. Compatibility keeps the legacy context, which is already a
    // compatibility context.
    if (profile == Profile::Core41) {
        const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                                  4,
                                  WGL_CONTEXT_MINOR_VERSION_ARB,
                                  1,
                                  WGL_CONTEXT_PROFILE_MASK_ARB,
                                  WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                                  0};
        *error = result->UpgradeContext(attributes);
        if (!error->empty())
            return nullptr;
    }
    // Loads the table after any upgrade, so the entry points come from the final context.
    std::string missing = GL().Load(&GlContext::Resolve);
    if (!missing.empty()) {
        *error = "GL entry point missing: " + missing;
        return nullptr;
    }
    if (profile == Profile::Core41) {
        // A driver may hand out a lower version without failing; the 2.1
        // build's shaders need 4.1.
        GLint mask = 0;
        GL().GetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        // For example, GL_VERSION "3.3" gives 33 and fails. So does "4.6" without the core bit in
        // the profile mask.
        if (ContextVersion() < 41 || (mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
            *error = std::string("no 4.1 core context: GL_VERSION ") + VersionText();
            return nullptr;
        }
    }
    return result;
}

} // namespace testhost
