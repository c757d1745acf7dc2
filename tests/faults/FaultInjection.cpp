#include "FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#error "the fault tests replace the allocator; build them without sanitizers"
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#error "the fault tests replace the allocator; build them without sanitizers"
#endif
#ifndef __GLIBC__
#error "the fault tests forward to glibc's allocator"
#endif

namespace faults {
namespace {

// The allocations made while armed and not yet freed, by address: open
// addressing in a fixed table, so that remembering allocates nothing. One
// thread is armed at a time.
constexpr std::size_t kSlots = std::size_t{1} << 15;
void* const kTombstone = reinterpret_cast<void*>(std::uintptr_t{1});
void* gLive[kSlots];
std::size_t gLiveCount = 0;

// Only the armed thread is watched. Plain thread-locals of the executable
// are reached without allocating.
thread_local bool tArmed = false;
thread_local std::size_t tRefuseAt = 0;
thread_local std::size_t tAllocations = 0;
thread_local bool tRefused = false;
// With a scope, only allocations with a caller in that shared object count.
thread_local const char* tScope = nullptr;
thread_local bool tInScopeCheck = false;

[[noreturn]] void Abort(const char* message)
{
    const ssize_t ignored = write(2, message, std::strlen(message));
    (void)ignored;
    std::abort();
}

std::size_t SlotOf(const void* pointer)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) >> 4) * 0x9E3779B97F4A7C15ull >> 49;
}

void Remember(void* pointer)
{
    for (std::size_t i = SlotOf(pointer), probes = 0; probes < kSlots; i = (i + 1) % kSlots, ++probes) {
        if (gLive[i] == nullptr || gLive[i] == kTombstone) {
            gLive[i] = pointer;
            ++gLiveCount;
            return;
        }
    }
    Abort("fault injection: too many live allocations in one run\n");
}

// Forgets the pointer; false when it was not made while armed.
bool Forget(const void* pointer)
{
    for (std::size_t i = SlotOf(pointer), probes = 0; probes < kSlots && gLive[i] != nullptr;
         i = (i + 1) % kSlots, ++probes) {
        if (gLive[i] == pointer) {
            gLive[i] = kTombstone;
            --gLiveCount;
            return true;
        }
    }
    return false;
}

// Whether code of the shared object in scope is among the allocator's
// callers (the innermost 32 frames). Allocations made while finding out are
// not watched.
bool CalledFromScope()
{
    if (tScope == nullptr)
        return true;
    if (tInScopeCheck)
        return false;
    tInScopeCheck = true;
    void* frames[32];
    const int count = backtrace(frames, 32);
    bool found = false;
    for (int i = 1; i < count && !found; ++i) {
        dl_find_object object;
        found = _dl_find_object(frames[i], &object) == 0 && object.dlfo_link_map != nullptr &&
                std::strcmp(object.dlfo_link_map->l_name, tScope) == 0;
    }
    tInScopeCheck = false;
    return found;
}

bool Watched()
{
    return tArmed && CalledFromScope();
}

// Counts one watched allocation; true when it is the one to refuse.
bool RefuseThisOne(bool watched)
{
    if (!watched || ++tAllocations != tRefuseAt)
        return false;
    tRefused = true;
    return true;
}

void NoteMade(void* pointer, bool watched)
{
    if (watched && pointer != nullptr)
        Remember(pointer);
}

void NoteFreed(const void* pointer)
{
    if (tArmed && pointer != nullptr)
        Forget(pointer);
}

} // namespace

void SetScope(const char* sharedObjectPath)
{
    if (sharedObjectPath != nullptr) {
        void* frame = nullptr;
        backtrace(&frame, 1); // the unwinder loads on its first use
    }
    tScope = sharedObjectPath;
}

void Arm(std::size_t refuseAt)
{
    std::memset(gLive, 0, sizeof gLive);
    gLiveCount = 0;
    tRefuseAt = refuseAt;
    tAllocations = 0;
    tRefused = false;
    tArmed = true;
}

Outcome Disarm()
{
    tArmed = false;
    Outcome outcome;
    outcome.allocations = tAllocations;
    outcome.refused = tRefused;
    outcome.outstanding = gLiveCount;
    return outcome;
}

std::size_t CountAllocations(const std::function<void()>& action)
{
    Arm(0);
    action();
    return Disarm().allocations;
}

Sweep SweepAllocations(const std::function<void()>& prepare, const std::function<void()>& action,
                       const std::function<void(std::size_t k, const Outcome&)>& judge, std::size_t limit)
{
    Sweep sweep;
    for (std::size_t k = 1; k <= limit; ++k) {
        prepare();
        Arm(k);
        action();
        const Outcome outcome = Disarm();
        judge(k, outcome);
        EXPECT_EQ(outcome.refused, outcome.allocations >= k)
            << "run " << k << ": the injector did not act on the allocation it was to refuse";
        if (!outcome.refused) {
            EXPECT_EQ(outcome.allocations, k - 1)
                << "the clean run asked for a different number of allocations than the runs before it";
            sweep.cleanAllocations = outcome.allocations;
            return sweep;
        }
        ++sweep.refusedRuns;
    }
    ADD_FAILURE() << "every one of " << limit << " runs still had an allocation to refuse";
    return sweep;
}

} // namespace faults

// The replaced entry points. glibc routes its own internal allocations
// (strdup, stdio) through these as well.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* pointer);
}

namespace faults {
namespace {

void* Refused()
{
    errno = ENOMEM;
    return nullptr;
}

template <typename Allocate> void* Made(Allocate allocate)
{
    const bool watched = Watched();
    if (RefuseThisOne(watched))
        return Refused();
    void* const pointer = allocate();
    NoteMade(pointer, watched);
    return pointer;
}

} // namespace
} // namespace faults

extern "C" {

void* malloc(std::size_t size)
{
    return faults::Made([&] { return __libc_malloc(size); });
}

void* calloc(std::size_t count, std::size_t size)
{
    return faults::Made([&] { return __libc_calloc(count, size); });
}

void* realloc(void* pointer, std::size_t size)
{
    if (pointer == nullptr)
        return malloc(size);
    if (size == 0) { // frees the block
        faults::NoteFreed(pointer);
        return __libc_realloc(pointer, 0);
    }
    if (faults::RefuseThisOne(faults::Watched()))
        return faults::Refused(); // the block stays as it was
    void* const moved = __libc_realloc(pointer, size);
    // The block keeps its standing: remembered only if it was made while armed.
    if (moved != nullptr && faults::tArmed && faults::Forget(pointer))
        faults::Remember(moved);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return faults::Made([&] { return __libc_memalign(alignment, size); });
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* const pointer = memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(std::size_t size)
{
    return faults::Made([&] { return __libc_valloc(size); });
}

void* pvalloc(std::size_t size)
{
    return faults::Made([&] { return __libc_pvalloc(size); });
}

void free(void* pointer)
{
    faults::NoteFreed(pointer);
    __libc_free(pointer);
}
}
