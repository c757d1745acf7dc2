// The float parameter, the one kind that this build's effect creates, and
// gDisplayText, the one display text that all float parameters share.
#pragma once

#include "ParamBase.h"

#include <cstdint>
#include <string>

// The display text of the last DisplayText call of any float parameter in
// this library, whichever instance it belongs to. A pointer to it is valid
// only until the next such call.
extern std::string gDisplayText;

namespace ffgl {

class ParamFloat : public ParamBase
{
public:
    // The default is clamped to [0, 1] (NaN stays NaN) and is also the
    // starting value. componentCount (1 to 4: float to vec4) is stored as given.
    ParamFloat(const char* name, const char* uniformName, float defaultValue, std::uint32_t componentCount);

    void ResetToDefault() override;
    // "%f" of CurrentValue(), in gDisplayText.
    const char* DisplayText() override;
    HostValue* DefaultAsHostValue(HostValue* out) override;
    HostValue* ValueAsHostValue(HostValue* out) override;
    // Takes the float in the low half, whatever the high half holds; stores
    // it unchecked and answers HostSuccess.
    std::uint32_t AssignHostValue(HostValue value) override;

    // Everything above reaches the value only through these three, so a kind
    // that overrides them changes what the host sees.
    virtual float DefaultValue() const;
    virtual float CurrentValue() const;
    virtual void AssignValue(float newValue);

protected:
    // For the kinds built on a float that carry their own type code and
    // range: the default is stored as given.
    ParamFloat(const char* name, std::uint32_t typeCode, const char* uniformName, float defaultValue,
               std::uint32_t componentCount);

    float value;
    float defaultValue;

public:
    // The number of consecutive parameters, this one first, that form one
    // vector uniform.
    std::uint32_t componentCount;
};

} // namespace ffgl
