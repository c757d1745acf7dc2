// GL entry points that do no driver work, for unit tests of the FFGL 1.6
// build: installed as the build's lookup (gl16::SetGLLookup), they record
// each call in a fixed log without allocating, and answer like a driver on
// which every compile and link succeeds without a log.
//
// The four calls that the build makes directly on the system GL library are
// not seen here; without a current context the system library ignores them.
#pragma once

#include <string>
#include <vector>

namespace stubgl {

struct Call
{
    const char* name;
    double args[4];
};

// Looks a name up among the stubs; null for names the build does not call
// and for the name given to Refuse.
void (*Lookup(const char* name))();

// Installs Lookup as the build's lookup and clears the log and refusals.
void Install();
// Makes Lookup answer null for one name, as a driver without it would.
void Refuse(const char* name);

int CallCount();
const Call& CallAt(int index);
// The names of the logged calls in order (allocates: call after counting).
std::vector<std::string> Names();
void ClearLog();

} // namespace stubgl
