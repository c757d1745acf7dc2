// A GL context for the tests: headless EGL on Linux, WGL on a hidden window
// on Windows. Creating one loads the host's own entry points (HostGL).
#pragma once

#include <memory>
#include <string>

namespace testhost {

enum class Profile {
    Core41,        // the 2.1 build's context
    Compatibility, // the 1.6 build's context
};

class GlContext
{
public:
    virtual ~GlContext() = default;

    // Answers null and fills `error` when no context can be made.
    static std::unique_ptr<GlContext> Create(Profile profile, std::string* error);

    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;

    // The platform's entry-point lookup, as a plug-in's loader would use it.
    static void (*Resolve(const char* name))();
};

} // namespace testhost
