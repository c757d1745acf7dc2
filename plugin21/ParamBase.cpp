/*
 * Builds the shared base of every parameter kind; its uniform location starts at -1 until set.
 */
#include "ParamBase.h"

namespace ffgl {

ParamBase::ParamBase(const char* name, std::uint32_t typeCode, const char* uniformName)
    : name(name != nullptr ? name : ""), typeCode(typeCode),
      uniformName(uniformName != nullptr ? uniformName : "")
{
}

ParamBase::~ParamBase() = default;

} // namespace ffgl
