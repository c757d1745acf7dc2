/*
 * Gives every instance operation a default body. GL start, stop, attach, detach and viewport
 * changes answer 0, while setters, rendering and time updates answer HostFailure. Only
 * ParamDisplayText and InputStatus do real work.
 */
#include "FreeFrameGLPlugin.h"

#include <cstdio>

char gDisplayText[kDisplayTextSize];

std::uint32_t CFreeFrameGLPlugin::StartGL(const Viewport*)
{
    return 0;
}

std::uint32_t CFreeFrameGLPlugin::StopGL()
{
    return 0;
}

char* CFreeFrameGLPlugin::ParamDisplayText(std::uint32_t index)
{
    // An object that the host never instantiated has no selfPointer; it
    // answers for itself rather than through a null pointer.
    CFreeFrameGLPlugin* const self = selfPointer != nullptr ? selfPointer : this;
    const ParamEntry* entry = self->FindParam(index);
    // An index with no entry, or with an entry typed 0xFFFFFFFF, has no display text.
    if (entry == nullptr || entry->typeCode == 0xFFFFFFFFu)
        return nullptr;
    if (entry->typeCode == static_cast<std::uint32_t>(ParamType::Text))
        return self->GetTextParam(index);
    // A float is formatted with %f into the shared buffer, e.g. 0.5 as "0.500000"; snprintf cuts
    // the text at the buffer's size.
    std::snprintf(gDisplayText, sizeof gDisplayText, "%f", static_cast<double>(self->GetFloatParam(index)));
    return gDisplayText;
}

std::uint32_t CFreeFrameGLPlugin::SetFloatParam(std::uint32_t, float)
{
    return HostFailure;
}

std::uint32_t CFreeFrameGLPlugin::SetTextParam(std::uint32_t, char*)
{
    return HostFailure;
}

float CFreeFrameGLPlugin::GetFloatParam(std::uint32_t)
{
    return 0.0f;
}

char* CFreeFrameGLPlugin::GetTextParam(std::uint32_t)
{
    // The default text answer is the all-ones word as a pointer, not null.
    return static_cast<char*>(PointerFromHostValue(kAllOnesWord));
}

std::uint32_t CFreeFrameGLPlugin::RenderFrame(const FrameInput*)
{
    return HostFailure;
}

std::uint32_t CFreeFrameGLPlugin::UpdateTime(double)
{
    return HostFailure;
}

std::uint32_t CFreeFrameGLPlugin::InputStatus(std::uint32_t inputIndex)
{
    // With maxInputCount 2, indices 0 and 1 answer 1 and index 2 answers HostFailure.
    return inputIndex < static_cast<std::uint32_t>(maxInputCount) ? 1u : HostFailure;
}

char* CFreeFrameGLPlugin::ExtraInfoText()
{
    return nullptr;
}

std::uint32_t CFreeFrameGLPlugin::Attach()
{
    return 0;
}

std::uint32_t CFreeFrameGLPlugin::Detach()
{
    return 0;
}

std::uint32_t CFreeFrameGLPlugin::ChangeViewport(const Viewport*)
{
    return 0;
}
