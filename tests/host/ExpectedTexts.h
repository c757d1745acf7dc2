// The texts that a deliverable with N parameters must carry, derived from N
// alone, so that every library (and every core linked into a unit test) is
// checked against the same rule.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testhost {

// Two digits with a leading zero: "04", "16".
inline std::string TwoDigits(std::uint32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(n));
    return text;
}

inline std::string ExpectedName(std::uint32_t n)
{
    return "_Knobscatter" + TwoDigits(n);
}
inline std::string ExpectedId(std::uint32_t n)
{
    return "_K" + TwoDigits(n);
}
inline std::string ExpectedDescription(std::uint32_t n)
{
    return "Dummy plugin with " + std::to_string(n) + " parameters";
}
// buildTag: "ffgl21" or "ffgl16".
inline std::string ExpectedDeliverable(std::uint32_t n, const std::string& buildTag)
{
    return "qvorKnobscatter" + TwoDigits(n) + "-v2.1-" + buildTag + "-x64";
}
// The name of parameter `number`, counted from 1: "Param 01".
inline std::string ExpectedParamName(std::uint32_t number)
{
    return "Param " + TwoDigits(number);
}

} // namespace testhost
