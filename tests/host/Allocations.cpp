#include "Allocations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTHOST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESTHOST_UNDER_ASAN 1
#endif
#if defined(TESTHOST_UNDER_ASAN) || (defined(__GLIBC__) && !defined(_WIN32))
#define TESTHOST_WATCHES 1
#endif

#ifdef TESTHOST_WATCHES
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

namespace testhost::allocations {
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
thread_local bool tRemembering = false; // the counter does not remember
thread_local std::size_t tRefuseAt = 0;
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tFrees = 0;
thread_local bool tRefused = false;
thread_local bool tMissed = false; // the chosen one was made: it could not be refused
// With a scope, only allocations of that shared object count: with code of
// it anywhere among the callers, or (tScopeIsSite) asked for by its code.
thread_local const char* tScope = nullptr;
thread_local bool tScopeIsSite = false;
thread_local bool tInScopeCheck = false;
// What stands between a caller and the heap: the C library, the C++ runtime,
// the sanitizer's runtime and this executable (the shim). An allocation's
// site is its innermost caller outside them. Set with the first site scope.
constexpr int kRuntimeObjects = 4;
const link_map* gRuntime[kRuntimeObjects] = {};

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
    Abort("allocations: too many live allocations in one run\n");
}

// Forgets the pointer; false when it was not remembered.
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

const link_map* ObjectOf(const void* address)
{
    dl_find_object object;
    return _dl_find_object(const_cast<void*>(address), &object) == 0 ? object.dlfo_link_map : nullptr;
}

bool IsRuntime(const link_map* object)
{
    for (const link_map* runtime : gRuntime) {
        if (object == runtime)
            return true;
    }
    return false;
}

bool IsScope(const link_map* object)
{
    return object != nullptr && object->l_name != nullptr && std::strcmp(object->l_name, tScope) == 0;
}

// One walk up the allocator's callers, innermost first, at most 32 frames.
struct ScopeWalk
{
    int frames = 0;
    bool found = false;
};

_Unwind_Reason_Code VisitCaller(_Unwind_Context* context, void* argument)
{
    ScopeWalk& walk = *static_cast<ScopeWalk*>(argument);
    if (++walk.frames > 32)
        return _URC_END_OF_STACK;
    // A return address: the call itself is the byte before it.
    const link_map* object = ObjectOf(reinterpret_cast<const void*>(_Unwind_GetIP(context) - 1));
    if (tScopeIsSite && object != nullptr && IsRuntime(object))
        return _URC_NO_REASON;
    walk.found = IsScope(object);
    // The site decides at once; among the callers, the first one found does.
    return walk.found || tScopeIsSite ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// Whether the allocation being made belongs to the scope. `caller`: the
// return address into the allocator's immediate caller, where the entry point
// knows it (else null). A site scope decides by it alone when it is outside
// the runtime, which spares most allocations the walk up the stack.
// Allocations made while finding out are not watched.
bool CalledFromScope(const void* caller)
{
    if (tScope == nullptr)
        return true;
    if (tInScopeCheck)
        return false;
    if (tScopeIsSite && caller != nullptr) {
        const link_map* object = ObjectOf(static_cast<const char*>(caller) - 1);
        if (object != nullptr && !IsRuntime(object))
            return IsScope(object);
    }
    tInScopeCheck = true;
    ScopeWalk walk;
    _Unwind_Backtrace(&VisitCaller, &walk);
    tInScopeCheck = false;
    return walk.found;
}

bool Watched(const void* caller = nullptr)
{
    return tArmed && CalledFromScope(caller);
}

// At an entry point, before the allocation: true when it is the one to
// refuse (it is counted then).
bool RefuseNext(bool watched)
{
    if (!watched || tRefuseAt == 0 || tAllocations + 1 != tRefuseAt)
        return false;
    ++tAllocations;
    tRefused = true;
    return true;
}

// One allocation was made (or failed for real: null).
void Made(void* pointer, bool watched)
{
    if (!watched)
        return;
    if (++tAllocations == tRefuseAt)
        tMissed = true;
    if (pointer != nullptr && tRemembering)
        Remember(pointer);
}

void Freed(const void* pointer)
{
    if (!tArmed || pointer == nullptr)
        return;
    ++tFrees;
    if (tRemembering)
        Forget(pointer);
}

} // namespace
} // namespace testhost::allocations

#ifdef TESTHOST_UNDER_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// The sanitizer runtime's own interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
extern "C" std::size_t __asan_get_alloc_stack(void* address, void** trace, std::size_t size, int* threadId);
#endif

namespace testhost::allocations {
namespace {

// The sanitizer has recorded where the block was asked for by the time its
// hook runs: the entry point it reached, then that entry point's caller.
const void* CallerOf(const volatile void* pointer)
{
    void* trace[2] = {};
    int thread = 0;
    return __asan_get_alloc_stack(const_cast<void*>(pointer), trace, 2, &thread) == 2 ? trace[1] : nullptr;
}

// The sanitizer's hooks see every allocation and free it makes, however it
// was asked for: they count and remember.
void MallocHook(const volatile void* pointer, std::size_t)
{
    // Only a site scope on the watched thread asks where the block came from.
    Made(const_cast<void*>(pointer), Watched(tArmed && tScopeIsSite ? CallerOf(pointer) : nullptr));
}

void FreeHook(const volatile void* pointer)
{
    Freed(const_cast<const void*>(pointer));
}

void InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook) != 0;
    if (!installed)
        Abort("allocations: the sanitizer refused the allocation hooks\n");
}

} // namespace
} // namespace testhost::allocations
#else
namespace testhost::allocations {
namespace {

// The executable's allocator entry points (below) count and remember.
void InstallHooks()
{
}

} // namespace
} // namespace testhost::allocations
#endif

namespace testhost::allocations {
namespace {

// Called through volatile pointers, so that the optimiser keeps the pair.
void* (*volatile gProbeMalloc)(std::size_t) = &std::malloc;
void (*volatile gProbeFree)(void*) = &std::free;

// Whether this process's allocations reach the shim at all (valgrind, for
// one, replaces the executable's entry points too).
bool ShimSees()
{
    InstallHooks();
    static const bool sees = [] {
        const char* const scope = tScope;
        tScope = nullptr;
        tAllocations = tFrees = 0;
        tRefuseAt = 0;
        tRemembering = false;
        tArmed = true;
        gProbeFree(gProbeMalloc(1));
        tArmed = false;
        tScope = scope;
        return tAllocations == 1 && tFrees == 1;
    }();
    return sees;
}

void Watch(std::size_t refuseAt, bool remembering)
{
    if (!ShimSees())
        ADD_FAILURE() << "allocations do not reach the test host's shim in this process (under valgrind?): "
                         "nothing can be counted or refused";
    if (remembering) {
        std::memset(gLive, 0, sizeof gLive);
        gLiveCount = 0;
    }
    tRefuseAt = refuseAt;
    tAllocations = tFrees = 0;
    tRefused = tMissed = false;
    tRemembering = remembering;
    tArmed = true;
}

} // namespace

void SetScope(const char* sharedObjectPath, Scope scope)
{
    if (scope == Scope::Site && gRuntime[0] == nullptr) {
        const link_map* const runtime[kRuntimeObjects] = {
            ObjectOf(reinterpret_cast<const void*>(&gnu_get_libc_version)),
            ObjectOf(reinterpret_cast<const void*>(&std::get_new_handler)),
            ObjectOf(reinterpret_cast<const void*>(&std::malloc)), // the shim, or the sanitizer's
            ObjectOf(reinterpret_cast<const void*>(&ObjectOf))};
        for (int i = 0; i < kRuntimeObjects; ++i)
            gRuntime[i] = runtime[i];
    }
    tScope = sharedObjectPath;
    tScopeIsSite = scope == Scope::Site;
}

void Arm(std::size_t refuseAt)
{
    Watch(refuseAt, true);
}

Outcome Disarm()
{
    tArmed = false;
    Outcome outcome;
    outcome.allocations = tAllocations;
    outcome.refused = tRefused;
    outcome.outstanding = gLiveCount;
    if (tMissed)
        ADD_FAILURE() << "allocation " << tRefuseAt
                      << " was asked for where this build cannot refuse it (inside the sanitizer?)";
    return outcome;
}

} // namespace testhost::allocations

namespace testhost {

AllocationCounter::AllocationCounter()
{
    allocations::Watch(0, false);
}

AllocationCounter::~AllocationCounter()
{
    allocations::tArmed = false;
}

std::size_t AllocationCounter::Allocations() const
{
    return allocations::tAllocations;
}

std::size_t AllocationCounter::Frees() const
{
    return allocations::tFrees;
}

} // namespace testhost

#ifndef TESTHOST_UNDER_ASAN
// The executable's C allocator entry points win over the C library's for the
// whole process, shared libraries included, and forward to glibc's own. The
// C++ runtime's operator new and delete end in them, and so do glibc's own
// allocations (strdup, stdio).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* pointer);
}

namespace testhost::allocations {
namespace {

// `caller`: the entry point's return address.
template <typename Allocate> void* Take(const void* caller, Allocate allocate)
{
    const bool watched = Watched(caller);
    if (RefuseNext(watched)) {
        errno = ENOMEM;
        return nullptr;
    }
    void* const pointer = allocate();
    Made(pointer, watched);
    return pointer;
}

} // namespace
} // namespace testhost::allocations

using testhost::allocations::Take;

extern "C" {

void* malloc(std::size_t size)
{
    return Take(__builtin_return_address(0), [&] { return __libc_malloc(size); });
}

void* calloc(std::size_t count, std::size_t size)
{
    return Take(__builtin_return_address(0), [&] { return __libc_calloc(count, size); });
}

void* realloc(void* pointer, std::size_t size)
{
    using namespace testhost::allocations;
    if (pointer == nullptr)
        return malloc(size);
    if (size == 0) { // frees the block
        Freed(pointer);
        return __libc_realloc(pointer, 0);
    }
    const bool watched = Watched(__builtin_return_address(0));
    if (RefuseNext(watched)) {
        errno = ENOMEM;
        return nullptr; // the block stays as it was
    }
    // Counted as a new block and a free. The block keeps its standing:
    // remembered only if it was made while armed.
    const bool remembered = tArmed && tRemembering && Forget(pointer);
    void* const moved = __libc_realloc(pointer, size);
    if (moved != nullptr)
        Freed(pointer);
    Made(moved, watched);
    if (tArmed && tRemembering) {
        void* const block = moved != nullptr ? moved : pointer;
        Forget(block);
        if (remembered)
            Remember(block);
    }
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return Take(__builtin_return_address(0), [&] { return __libc_memalign(alignment, size); });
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
    return Take(__builtin_return_address(0), [&] { return __libc_valloc(size); });
}

void* pvalloc(std::size_t size)
{
    return Take(__builtin_return_address(0), [&] { return __libc_pvalloc(size); });
}

void free(void* pointer)
{
    testhost::allocations::Freed(pointer);
    __libc_free(pointer);
}
}

#else
// The sanitizer's operator new takes memory without the C entry points: each
// form refuses here and forwards to the sanitizer's own otherwise. Its
// operator delete stays: it matches its new, and its hook sees every free.
namespace testhost::allocations {
namespace {

template <typename Function> Function Next(const char* symbol)
{
    void* const found = dlsym(RTLD_NEXT, symbol);
    if (found == nullptr)
        Abort("allocations: no operator new after the executable's\n");
    return reinterpret_cast<Function>(found);
}

void RefuseOrThrow()
{
    if (RefuseNext(Watched()))
        throw std::bad_alloc();
}

bool Refused()
{
    return RefuseNext(Watched());
}

using Plain = void* (*)(std::size_t);
using Nothrow = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
using Aligned = void* (*)(std::size_t, std::align_val_t);
using AlignedNothrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&) noexcept;

} // namespace
} // namespace testhost::allocations

void* operator new(std::size_t size)
{
    using namespace testhost::allocations;
    static const Plain next = Next<Plain>("_Znwm");
    RefuseOrThrow();
    return next(size);
}

void* operator new[](std::size_t size)
{
    using namespace testhost::allocations;
    static const Plain next = Next<Plain>("_Znam");
    RefuseOrThrow();
    return next(size);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    using namespace testhost::allocations;
    static const Nothrow next = Next<Nothrow>("_ZnwmRKSt9nothrow_t");
    return Refused() ? nullptr : next(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    using namespace testhost::allocations;
    static const Nothrow next = Next<Nothrow>("_ZnamRKSt9nothrow_t");
    return Refused() ? nullptr : next(size, tag);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    using namespace testhost::allocations;
    static const Aligned next = Next<Aligned>("_ZnwmSt11align_val_t");
    RefuseOrThrow();
    return next(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    using namespace testhost::allocations;
    static const Aligned next = Next<Aligned>("_ZnamSt11align_val_t");
    RefuseOrThrow();
    return next(size, alignment);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    using namespace testhost::allocations;
    static const AlignedNothrow next = Next<AlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    return Refused() ? nullptr : next(size, alignment, tag);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    using namespace testhost::allocations;
    static const AlignedNothrow next = Next<AlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    return Refused() ? nullptr : next(size, alignment, tag);
}
#endif

#else
// No shim here: a count that sees nothing would prove nothing.
namespace testhost::allocations {
namespace {

void Watch(std::size_t, bool)
{
    ADD_FAILURE() << "this build has no allocation shim: nothing can be counted or refused";
}

} // namespace

void SetScope(const char*, Scope)
{
}

void Arm(std::size_t refuseAt)
{
    Watch(refuseAt, true);
}

Outcome Disarm()
{
    return Outcome{};
}

} // namespace testhost::allocations

namespace testhost {

AllocationCounter::AllocationCounter()
{
    allocations::Watch(0, false);
}

AllocationCounter::~AllocationCounter() = default;

std::size_t AllocationCounter::Allocations() const
{
    return 0;
}

std::size_t AllocationCounter::Frees() const
{
    return 0;
}

} // namespace testhost
#endif

namespace testhost::allocations {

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
            << "run " << k << ": the shim did not act on the allocation it was to refuse";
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

} // namespace testhost::allocations
