// The test host's allocation shim: counts the heap allocations of the
// calling thread, refuses a chosen one, and remembers what is not given back.
//
// Every way of taking memory is seen: malloc, calloc, realloc, free,
// aligned_alloc, posix_memalign, memalign, valloc, pvalloc, and every form of
// operator new and delete (plain, array, nothrow, sized, aligned), whatever
// library asks for it. How, depends on the build:
//   - without a sanitizer, on glibc: the executable replaces the C allocator's
//     entry points for the whole process and forwards them to glibc's own;
//     the C++ runtime's operator new and delete end in them;
//   - under AddressSanitizer, which owns the allocator: its hooks count and
//     remember everything; the executable replaces every operator new form,
//     which refuses, and forwards to the sanitizer's own otherwise (its
//     checks, a new given back with free say, still hold).
// Limits, each a loud test failure rather than a pass that proves nothing:
//   - under AddressSanitizer only operator new can refuse: a run whose chosen
//     allocation is a C one (malloc, strdup ...) fails. The C entry points
//     stay the sanitizer's: its leak check knows the dynamic loader's blocks
//     by their immediate caller, which a forwarding entry point would hide;
//   - valgrind replaces the allocator, the executable's entry points
//     included: the shim then sees nothing, and watching fails at once;
//   - any other build (the Windows host: a DLL there carries its own C
//     runtime) has no shim: watching fails at once.
//
// Only the watching thread is watched: driver threads may allocate at any
// time. A window must hold only the calls under test (no assertion, no
// output): everything allocated there is counted.
#pragma once

#include <cstddef>
#include <functional>

namespace testhost {

// Counts while it lives; refuses nothing, remembers nothing.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Allocations() const; // asked for so far
    std::size_t Frees() const;       // blocks given back so far, wherever they were made
};

namespace allocations {

struct Outcome
{
    std::size_t allocations = 0; // asked for while armed, the refused one included
    bool refused = false;        // the chosen allocation was asked for and refused
    std::size_t outstanding = 0; // made while armed and not freed when disarmed
};

// Which allocations of a shared object a scope watches.
enum class Scope {
    Callers, // with its code anywhere among the callers: what it asks for,
             // directly or through any library it calls (the GL driver too)
    Site,    // asked for by its code itself, directly or through the C and
             // C++ runtime only: the blocks that are its own to give back
};

// Narrows the watch to allocations of one loaded shared object, found by its
// path as it was opened; null watches everything again. Linux only.
void SetScope(const char* sharedObjectPath, Scope scope = Scope::Callers);

// Starts watching the calling thread. The refuseAt-th allocation from now
// (counted from 1) is refused: malloc and its kin answer null, operator new
// throws std::bad_alloc; 0 refuses none.
void Arm(std::size_t refuseAt);
// Stops watching and tells what happened since Arm. Fails the test when the
// chosen allocation was asked for but could not be refused.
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

} // namespace allocations
} // namespace testhost
