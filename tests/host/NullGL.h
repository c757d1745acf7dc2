// OpenGL entry points that do no driver work, for tests and benchmarks that
// measure the plug-in's own work (allocations, instructions, call order).
//
// Objects get fresh non-zero names, shaders compile and programs link with
// no log, uniform lookups answer a location per name, and every call is
// counted and logged into a fixed buffer, so recording allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testhost {
namespace nullgl {

using Proc = void (*)();

// Answers the null driver's entry point for a GL name, or null for a name it
// does not provide. Suitable as a plug-in's GL resolver.
Proc Resolve(const char* name);

// Clears the call log and the object names.
void Reset();

// The names of the calls made since the last Reset or ClearLog, in order
// (at most kLogCapacity are kept; Count() keeps counting past that).
constexpr std::size_t kLogCapacity = 4096;
std::vector<std::string> Log();
std::size_t Count();
void ClearLog();

// When set, glGetUniformLocation answers -1 for every name (a program that
// uses none of its uniforms), else a distinct location per call.
void SetUniformsMissing(bool missing);

} // namespace nullgl
} // namespace testhost
