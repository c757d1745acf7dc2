// The abstract parameter: a name, a type code and the GLSL uniform that
// carries its value. Every parameter of an instance is one of these, owned
// by the instance's registry (PluginManager).
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <string>

namespace ffgl {

class ParamBase
{
public:
    // Copies both texts; a null text counts as empty.
    ParamBase(const char* name, std::uint32_t typeCode, const char* uniformName);
    // Virtual so that the registry destroys each kind whole through this base.
    virtual ~ParamBase();

    ParamBase(const ParamBase&) = delete;
    ParamBase& operator=(const ParamBase&) = delete;

    const char* Name() const { return name.c_str(); }
    std::uint32_t TypeCode() const { return typeCode; }
    // Empty when the parameter has no uniform.
    const char* UniformName() const { return uniformName.c_str(); }
    std::int32_t UniformLocation() const { return uniformLocation; }
    void SetUniformLocation(std::int32_t location) { uniformLocation = location; }

    virtual void ResetToDefault() = 0;
    // A terminated text that stays valid at least until the next DisplayText
    // call of the same kind.
    virtual const char* DisplayText() = 0;
    // Write the value's bits into the low half of *out and answer out; the
    // high half stays as the caller preset it.
    virtual HostValue* DefaultAsHostValue(HostValue* out) = 0;
    virtual HostValue* ValueAsHostValue(HostValue* out) = 0;
    virtual std::uint32_t AssignHostValue(HostValue value) = 0;

protected:
    const std::string name;
    const std::uint32_t typeCode;
    const std::string uniformName;
    std::int32_t uniformLocation = -1;

public:
    // Read on the first member of a colour group: send the group as RGB(A).
    bool hsvToRgb = true;
};

} // namespace ffgl
