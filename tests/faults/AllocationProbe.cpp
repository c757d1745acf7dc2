// A library for the allocation shim's own cases: code of one shared object
// that asks for blocks as a plug-in does, directly, through the C and C++
// runtime, and through code of another library. Built twice (a probe and
// its peer), without sibling calls, so that each function keeps its frame.
#include <cstdlib>
#include <cstring>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT void* ProbeMalloc()
{
    return std::malloc(8);
}

PROBE_EXPORT void* ProbeStrdup()
{
    return strdup("probe");
}

PROBE_EXPORT void* ProbeNew()
{
    return new int[7];
}

PROBE_EXPORT void ProbeDelete(void* block)
{
    delete[] static_cast<int*>(block);
}

// Asks `callee`, code of another library, for a block.
PROBE_EXPORT void* ProbeThrough(void* (*callee)())
{
    return callee();
}
