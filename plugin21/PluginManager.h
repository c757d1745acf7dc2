// The parameter registry at the root of every instance: it owns the
// instance's parameters in number order and answers the host's parameter
// queries, and it holds the input-count limits and the time flag.
#pragma once

#include "HostInterface.h"
#include "ParamKinds.h"

#include <cstdint>
#include <vector>

namespace ffgl {

class PluginManager
{
public:
    PluginManager();
    // Destroys every registered parameter, in number order.
    virtual ~PluginManager();

    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

    // Appends the parameter and takes ownership of it, also when appending
    // fails (it is then destroyed before the failure goes on).
    void RegisterParam(ParamBase* param);
    // Null for a number that is not below the count, or a null entry.
    ParamBase* FindParam(std::uint32_t number) const;
    // Null entries included.
    std::uint32_t CountParams() const;

    std::uint32_t MinInputCount() const { return minInputCount; }
    std::uint32_t MaxInputCount() const { return maxInputCount; }
    bool TimeAware() const { return timeAware; }
    void SetMinInputCount(std::uint32_t count) { minInputCount = count; }
    void SetMaxInputCount(std::uint32_t count) { maxInputCount = count; }

    // The host's queries. Absent parameters, wrong kinds and elements past
    // the end answer null, HostFailure, or the word {HostFailure, 0}; the two
    // out-word queries preset *out to that word and answer out.
    const char* QueryParamName(std::uint32_t number) const;
    HostValue* QueryParamDefault(std::uint32_t number, HostValue* out) const;
    std::uint32_t QueryParamType(std::uint32_t number) const;
    std::uint32_t CountParamElements(std::uint32_t number) const;
    std::uint32_t QueryParamUsage(std::uint32_t number) const;
    const char* QueryElementName(std::uint32_t number, std::uint32_t element) const;
    HostValue* QueryElementValue(std::uint32_t number, std::uint32_t element, HostValue* out) const;
    std::uint32_t WriteElementValue(std::uint32_t number, std::uint32_t element, float value);
    // {0, 1} unless the parameter is a ParamRange; never fails.
    RangeBounds QueryParamRange(std::uint32_t number) const;

protected:
    std::vector<ParamBase*> params;
    std::uint32_t minInputCount = 0;
    std::uint32_t maxInputCount = 0;
    bool timeAware = true;

private:
    // The parameter if it is present, carries the type code and is of the
    // kind T; null otherwise.
    template <typename T> T* FindKind(std::uint32_t number, ParamType type) const;
};

} // namespace ffgl
