/*
 * Stores the instance's parameters as owned pointers in a vector indexed by parameter number, and
 * turns each host query into a lookup by that number. FindParam does the bounds check that every
 * query rests on. FindKind adds a type-code and dynamic-type check for the option and buffer
 * queries, so a missing number, a null entry and the wrong kind all fall through to the query's
 * failure answer.
 */
#include "PluginManager.h"

#include "ParamBase.h"

namespace ffgl {

PluginManager::PluginManager() = default;

PluginManager::~PluginManager()
{
    // Deleting a null entry does nothing, so null entries need no check here.
    for (ParamBase* param : params)
        delete param;
    params.clear();
}

void PluginManager::RegisterParam(ParamBase* param)
{
    // The caller has already given the parameter up, so if push_back throws it is deleted here
    // before the exception goes on; otherwise it would have no owner.
    try {
        params.push_back(param);
    } catch (...) {
        delete param;
        throw;
    }
}

ParamBase* PluginManager::FindParam(std::uint32_t number) const
{
    // The count check also covers an empty registry: number 0 with no parameters answers null.
    return number < CountParams() ? params[number] : nullptr;
}

std::uint32_t PluginManager::CountParams() const
{
    return static_cast<std::uint32_t>(params.size());
}

template <typename T> T* PluginManager::FindKind(std::uint32_t number, ParamType type) const
{
    ParamBase* param = FindParam(number);
    // Both the type code and the dynamic type must agree; a parameter whose code says Option but
    // is not a ParamOption still ends as null after the cast.
    if (param == nullptr || param->TypeCode() != static_cast<std::uint32_t>(type))
        return nullptr;
    return dynamic_cast<T*>(param);
}

const char* PluginManager::QueryParamName(std::uint32_t number) const
{
    const ParamBase* param = FindParam(number);
    return param != nullptr ? param->Name() : nullptr;
}

HostValue* PluginManager::QueryParamDefault(std::uint32_t number, HostValue* out) const
{
    *out = kFailureWord;
    ParamBase* param = FindParam(number);
    // Without the parameter the preset failure word is answered; otherwise the answer is whatever
    // DefaultAsHostValue returns for out.
    return param != nullptr ? param->DefaultAsHostValue(out) : out;
}

std::uint32_t PluginManager::QueryParamType(std::uint32_t number) const
{
    const ParamBase* param = FindParam(number);
    return param != nullptr ? param->TypeCode() : HostFailure;
}

std::uint32_t PluginManager::CountParamElements(std::uint32_t number) const
{
    // Option is tried first; a parameter can match only one branch, because its single type code
    // is compared with each kind in turn.
    if (const ParamOption* option = FindKind<ParamOption>(number, ParamType::Option))
        return option->OptionCount();
    if (const ParamBuffer* buffer = FindKind<ParamBuffer>(number, ParamType::Buffer))
        return static_cast<std::uint32_t>(buffer->elements.size());
    return HostFailure;
}

std::uint32_t PluginManager::QueryParamUsage(std::uint32_t number) const
{
    const ParamBuffer* buffer = FindKind<ParamBuffer>(number, ParamType::Buffer);
    return buffer != nullptr ? buffer->Usage() : HostFailure;
}

const char* PluginManager::QueryElementName(std::uint32_t number, std::uint32_t element) const
{
    const ParamOption* option = FindKind<ParamOption>(number, ParamType::Option);
    const ParamOption::Option* chosen = option != nullptr ? option->OptionAt(element) : nullptr;
    return chosen != nullptr ? chosen->name.c_str() : nullptr;
}

HostValue* PluginManager::QueryElementValue(std::uint32_t number, std::uint32_t element, HostValue* out) const
{
    *out = kFailureWord;
    // Example: element 3 of an option answers the bits of 3.0f in the low half, even when the
    // option has fewer than four entries.
    if (FindKind<ParamOption>(number, ParamType::Option) != nullptr) {
        // An option's element value is its number, whether or not it exists.
        WriteLowHalf(*out, FloatBits(static_cast<float>(element)));
    } else if (const ParamBuffer* buffer = FindKind<ParamBuffer>(number, ParamType::Buffer)) {
        // An element past the buffer's end leaves the preset failure word.
        if (element < buffer->elements.size())
            WriteLowHalf(*out, FloatBits(buffer->elements[element]));
    }
    return out;
}

std::uint32_t PluginManager::WriteElementValue(std::uint32_t number, std::uint32_t element, float value)
{
    ParamBuffer* buffer = FindKind<ParamBuffer>(number, ParamType::Buffer);
    // Only buffer elements can be written here; options and every other kind answer HostFailure.
    if (buffer == nullptr || element >= buffer->elements.size())
        return HostFailure;
    buffer->elements[element] = value;
    return HostSuccess;
}

RangeBounds PluginManager::QueryParamRange(std::uint32_t number) const
{
    // Decided by the kind alone, whatever the type code.
    const ParamRange* range = dynamic_cast<const ParamRange*>(FindParam(number));
    // A null entry or a number past the end also gets {0, 1}, which is why this query has no
    // failure answer.
    return range != nullptr ? range->Bounds() : RangeBounds{0.0f, 1.0f};
}

} // namespace ffgl
