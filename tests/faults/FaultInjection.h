// Allocation-failure injection for the fault tests.
//
// The test executable replaces the C allocator's entry points (malloc, calloc,
// realloc, free and the aligned forms) for the whole process and forwards them
// to the C library's own. operator new, strdup and the standard containers
// all end in these entry points, so refusing an allocation here is exactly
// what the plug-in meets when memory runs out: malloc answers null and
// operator new throws std::bad_alloc.
//
// Only the armed thread is watched: while armed, each allocation it asks for
// is counted, the chosen one is refused, and every allocation it makes is
// remembered until it is freed, so that what a run leaves behind can be
// counted. The window must hold only the calls under test (no assertion, no
// output): everything allocated there is counted.
//
// Needs a glibc build without a sanitizer (the sanitizers own the allocator),
// run natively: valgrind replaces the allocator too, and then nothing is
// refused (the sweeps fail rather than pass unproven).
#pragma once

#include <cstddef>
#include <functional>

namespace faults {

struct Outcome
{
    std::size_t allocations = 0; // asked for while armed, the refused one included
    bool refused = false;        // the chosen allocation was asked for and refused
    std::size_t outstanding = 0; // made while armed and not freed when disarmed
};

// Narrows the watch to allocations that code of one loaded shared object
// asks for (directly or through the libraries it calls), found by its path
// as it was opened; null watches everything again.
void SetScope(const char* sharedObjectPath);

// Starts watching the calling thread. The refuseAt-th allocation from now
// (counted from 1) is refused; 0 refuses none.
void Arm(std::size_t refuseAt);
// Stops watching and tells what happened since Arm.
Outcome Disarm();

// The allocations that one call of `action` makes, refusing none.
std::size_t CountAllocations(const std::function<void()>& action);

struct Sweep
{
    std::size_t refusedRuns = 0;      // runs in which an allocation was refused
    std::size_t cleanAllocations = 0; // allocations of the final run, which refused none
};

// Runs `action` with its 1st allocation refused, then its 2nd, and so on,
// until a run asks for fewer allocations than the one to refuse: that final
// run refused nothing. `prepare` runs before each run and `judge` after it,
// both unwatched; judge gets the refused position (k) and the outcome. Fails
// the test when a run does not refuse its k-th allocation although it made
// k or more, when the final run's count disagrees with the runs before it,
// or when no run ends the sweep within `limit` runs.
Sweep SweepAllocations(const std::function<void()>& prepare, const std::function<void()>& action,
                       const std::function<void(std::size_t k, const Outcome&)>& judge,
                       std::size_t limit = 2000);

} // namespace faults
