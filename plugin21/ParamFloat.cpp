#include "ParamFloat.h"

#include <cstdio>
#include <utility>

std::string gDisplayText;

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
    const int length = std::snprintf(nullptr, 0, "%f", shown);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0u, '\0');
    std::snprintf(&text[0], text.size() + 1, "%f", shown);
    gDisplayText = std::move(text);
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
