/*
 * Defines the constructors and value accessors of the parameter kinds beyond the plain float. The
 * bool, integer, option and range kinds all store their value as a float in ParamFloat, each
 * passing its own type code and a component count of 1. The buffer kind derives straight from
 * ParamBase and holds a vector of floats. The trigger reuses the bool kind under its own type code
 * and always starts off.
 */
#include "ParamKinds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ffgl {

ParamBool::ParamBool(const char* name, const char* uniformName, bool defaultOn)
    : ParamBool(name, static_cast<std::uint32_t>(ParamType::Bool), uniformName, defaultOn)
{
}

ParamBool::ParamBool(const char* name, std::uint32_t typeCode, const char* uniformName, bool defaultOn)
    : ParamFloat(name, typeCode, uniformName, defaultOn ? 1.0f : 0.0f, 1)
{
}

bool ParamBool::BoolValue() const
{
    // Any non-zero value, NaN included, counts as on.
    return CurrentValue() != 0.0f;
}

ParamInteger::ParamInteger(const char* name, const char* uniformName, float defaultValue)
    : ParamFloat(name, static_cast<std::uint32_t>(ParamType::Integer), uniformName, defaultValue, 1)
{
}

std::int32_t ParamInteger::RoundedValue() const
{
    // Converting an out-of-range float to an integer is undefined; saturate.
    const float rounded = std::round(CurrentValue());
    if (std::isnan(rounded))
        return 0;
    // 2147483648.0f is 2^31; the largest float below it is 2147483520, which fits in int32.
    if (rounded >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    // -2^31 itself is representable and passes to the cast.
    if (rounded < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

// The index becomes the value, e.g. defaultIndex 2 starts at 2.0f.
ParamOption::ParamOption(const char* name, const char* uniformName, std::vector<Option> options,
                         std::uint32_t defaultIndex)
    : ParamFloat(name, static_cast<std::uint32_t>(ParamType::Option), uniformName,
                 static_cast<float>(defaultIndex), 1),
      options(std::move(options))
{
}

std::uint32_t ParamOption::OptionCount() const
{
    return static_cast<std::uint32_t>(options.size());
}

const ParamOption::Option* ParamOption::OptionAt(std::uint32_t index) const
{
    return index < options.size() ? &options[index] : nullptr;
}

// Stores the default as given, unclamped, under the plain float type code; the bounds are only
// reported.
ParamRange::ParamRange(const char* name, const char* uniformName, float defaultValue, float min, float max)
    : ParamFloat(name, static_cast<std::uint32_t>(ParamType::Float), uniformName, defaultValue, 1), min(min),
      max(max)
{
}

ParamBuffer::ParamBuffer(const char* name, const char* uniformName, BufferUsage usage,
                         std::uint32_t elementCount)
    : ParamBase(name, static_cast<std::uint32_t>(ParamType::Buffer), uniformName),
      usage(static_cast<std::uint32_t>(usage)), elements(elementCount, 0.0f)
{
}

void ParamBuffer::ResetToDefault()
{
    // The element count is kept; only the contents are zeroed.
    elements.assign(elements.size(), 0.0f);
}

const char* ParamBuffer::DisplayText()
{
    return "";
}

HostValue* ParamBuffer::DefaultAsHostValue(HostValue* out)
{
    return out;
}

HostValue* ParamBuffer::ValueAsHostValue(HostValue* out)
{
    return out;
}

std::uint32_t ParamBuffer::AssignHostValue(HostValue)
{
    return HostFailure;
}

} // namespace ffgl

namespace ffglqs {

ParamTrigger::ParamTrigger(const char* name, const char* uniformName)
    : ParamBool(name, static_cast<std::uint32_t>(ParamType::Trigger), uniformName, false)
{
}

void ParamTrigger::SetTriggered(bool triggered)
{
    // Stored as 1.0f or 0.0f, so BoolValue reads it back.
    AssignValue(triggered ? 1.0f : 0.0f);
}

} // namespace ffglqs
