// The parameter kinds besides the plain float that the registry and the
// shader layer recognise. This build's effect creates none of them; they
// carry what the queries and the uniform upload read of them.
#pragma once

#include "ParamFloat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ffgl {

// An on/off value, held as a float of 0 or 1.
class ParamBool : public ParamFloat
{
public:
    ParamBool(const char* name, const char* uniformName, bool defaultOn);

    virtual bool BoolValue() const;

protected:
    ParamBool(const char* name, std::uint32_t typeCode, const char* uniformName, bool defaultOn);
};

// A whole number, held as a float.
class ParamInteger : public ParamFloat
{
public:
    ParamInteger(const char* name, const char* uniformName, float defaultValue);

    // Nearest whole number, halves away from zero; saturates at the i32
    // limits, and NaN gives 0.
    std::int32_t RoundedValue() const;
};

// A choice among named options; the value is the chosen option's number.
class ParamOption : public ParamFloat
{
public:
    struct Option
    {
        std::string name;
        float value;
    };

    ParamOption(const char* name, const char* uniformName, std::vector<Option> options,
                std::uint32_t defaultIndex);

    std::uint32_t OptionCount() const;
    // Null when index is not below OptionCount().
    const Option* OptionAt(std::uint32_t index) const;

    std::vector<Option> options;
};

struct RangeBounds
{
    float min;
    float max;
};

// A float with its own bounds, which the range query reports.
class ParamRange : public ParamFloat
{
public:
    ParamRange(const char* name, const char* uniformName, float defaultValue, float min, float max);

    RangeBounds Bounds() const { return {min, max}; }

protected:
    float min;
    float max;
};

// An array of floats that the host reads and writes element by element.
class ParamBuffer : public ParamBase
{
public:
    ParamBuffer(const char* name, const char* uniformName, BufferUsage usage, std::uint32_t elementCount);

    std::uint32_t Usage() const { return usage; }

    // Zeroes every element.
    void ResetToDefault() override;
    // A buffer has no one value to show: an empty text.
    const char* DisplayText() override;
    // A buffer has no one float value: *out stays as preset.
    HostValue* DefaultAsHostValue(HostValue* out) override;
    HostValue* ValueAsHostValue(HostValue* out) override;
    // Answers HostFailure; elements are written one by one instead.
    std::uint32_t AssignHostValue(HostValue value) override;

protected:
    std::uint32_t usage;

public:
    std::vector<float> elements;
};

} // namespace ffgl

namespace ffglqs {

// A momentary switch, set by the host and switched off after every frame.
class ParamTrigger : public ffgl::ParamBool
{
public:
    ParamTrigger(const char* name, const char* uniformName);

    virtual void SetTriggered(bool triggered);
};

} // namespace ffglqs
