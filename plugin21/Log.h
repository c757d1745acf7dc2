// The build's log path: one line per message, to the debugger output channel
// and to standard output, with nothing added (no level, prefix or time).
#pragma once

#include <exception>
#include <sstream>
#include <string>

// Writes `text` to the debugger output channel (the text, then "\n" as a
// second write) and to standard output (the text and a flushing end of line).
void LogLine(const std::string& text);

// Joins the parts with nothing between them and writes them as one line. A
// part of type std::string or std::string_view goes in with all its
// characters, a C text up to its terminator. Logging never fails its caller:
// a message that cannot be built (out of memory) is dropped whole rather
// than written in part.
template <typename... Parts> void LogMessage(const Parts&... parts) noexcept
{
    static_assert(sizeof...(Parts) > 0, "a log message has at least one part");
    try {
        std::ostringstream stream;
        (stream << ... << parts);
        if (!stream)
            return;
        LogLine(stream.str());
    } catch (const std::exception&) {
    }
}
