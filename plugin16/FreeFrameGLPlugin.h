// The instance base of the FFGL 1.6 build: the operations through which the
// host entry drives a plug-in object, each with a default body.
#pragma once

#include "FFGLPluginManager.h"

#include <cstdint>

class CFreeFrameGLPlugin : public CFFGLPluginManager
{
public:
    CFreeFrameGLPlugin() = default;
    ~CFreeFrameGLPlugin() override = default;

    virtual std::uint32_t StartGL(const Viewport* viewport);
    virtual std::uint32_t StopGL();
    // The parameter's display text in gDisplayText (null when absent); the
    // registry and values are read through selfPointer.
    virtual char* ParamDisplayText(std::uint32_t index);
    virtual std::uint32_t SetFloatParam(std::uint32_t index, float value);
    virtual std::uint32_t SetTextParam(std::uint32_t index, char* text);
    virtual float GetFloatParam(std::uint32_t index);
    virtual char* GetTextParam(std::uint32_t index);
    virtual std::uint32_t RenderFrame(const FrameInput* input);
    virtual std::uint32_t UpdateTime(double time);
    virtual std::uint32_t InputStatus(std::uint32_t inputIndex);
    virtual char* ExtraInfoText();
    virtual std::uint32_t Attach();
    virtual std::uint32_t Detach();
    virtual std::uint32_t ChangeViewport(const Viewport* viewport);

    // Written only by the host entry.
    bool attached = false;
    CFreeFrameGLPlugin* selfPointer = nullptr;
};

// The one display-text buffer of the library: every display text overwrites
// it. 48 bytes hold the longest "%f" text of a float (47 characters).
constexpr std::size_t kDisplayTextSize = 48;
extern char gDisplayText[kDisplayTextSize];
