#include "ParamFloat.h"

#include <algorithm>
#include <cstdio>

namespace {

// "%f" of a float widened to double is at most 47 characters: the sign, the
// 39 digits of FLT_MAX, the point and six decimals.
constexpr std::size_t kLongestDisplayText = 47;

// Room for the longest text from load on, so that no display text, however
// long, takes memory when a host asks for it on every frame.
// Nothing may throw while the library loads: without the room, a long text
// takes its memory when it is asked for.
std::string ReservedText() noexcept
{
    std::string text;
    try {
        text.reserve(kLongestDisplayText);
    } catch (...) {
    }
    return text;
}

} // namespace

std::string gDisplayText = ReservedText();

namespace ffgl {
namespace {

// Comparisons rather than std::clamp, so that NaN passes through unchanged.
float ClampedDefault(float value)
{
    if (value > 1.0f)
        return 1.0f;
    if (value < 0.0f)
        return 0.0f;
    return value;
}

} // namespace

ParamFloat::ParamFloat(const char* name, const char* uniformName, float defaultValue,
                       std::uint32_t componentCount)
    : ParamFloat(name, static_cast<std::uint32_t>(ParamType::Float), uniformName,
                 ClampedDefault(defaultValue), componentCount)
{
}

ParamFloat::ParamFloat(const char* name, std::uint32_t typeCode, const char* uniformName, float defaultValue,
                       std::uint32_t componentCount)
    : ParamBase(name, typeCode, uniformName), value(defaultValue), defaultValue(defaultValue),
      componentCount(componentCount)
{
}

void ParamFloat::ResetToDefault()
{
    AssignValue(DefaultValue());
}

const char* ParamFloat::DisplayText()
{
    const double shown = CurrentValue();
    char text[kLongestDisplayText + 1];
    const int length = std::snprintf(text, sizeof text, "%f", shown);
    // Within the reserved room: the text is copied, never reallocated.
    gDisplayText.assign(text,
                        length > 0 ? std::min(static_cast<std::size_t>(length), kLongestDisplayText) : 0u);
    return gDisplayText.c_str();
}

HostValue* ParamFloat::DefaultAsHostValue(HostValue* out)
{
    WriteLowHalf(*out, FloatBits(DefaultValue()));
    return out;
}

HostValue* ParamFloat::ValueAsHostValue(HostValue* out)
{
    WriteLowHalf(*out, FloatBits(CurrentValue()));
    return out;
}

std::uint32_t ParamFloat::AssignHostValue(HostValue hostValue)
{
    AssignValue(FloatFromBits(LowHalf(hostValue)));
    return HostSuccess;
}

float ParamFloat::DefaultValue() const
{
    return defaultValue;
}

float ParamFloat::CurrentValue() const
{
    return value;
}

void ParamFloat::AssignValue(float newValue)
{
    value = newValue;
}

} // namespace ffgl
