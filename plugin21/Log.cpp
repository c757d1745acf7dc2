/*
 * Writes each log line to the debugger channel and standard output.
 */
#include "Log.h"

#include "Platform.h"

#include <iostream>

void LogLine(const std::string& text)
{
    platform::DebugOutput(text.c_str());
    platform::DebugOutput("\n");
    std::cout << text << std::endl;
}
