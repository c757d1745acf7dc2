#include "AllocationCounter.h"

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTHOST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESTHOST_ASAN 1
#endif

namespace testhost {
namespace {

// Only the thread that counts is counted: driver threads may allocate at any
// time. Plain thread-locals of the executable need no allocation to reach.
thread_local bool tCounting = false;
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tFrees = 0;

[[maybe_unused]] void NoteAllocation()
{
    if (tCounting)
        ++tAllocations;
}

[[maybe_unused]] void NoteFree(const void* pointer)
{
    if (tCounting && pointer != nullptr)
        ++tFrees;
}

} // namespace
} // namespace testhost

#ifdef TESTHOST_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// The sanitizer runtime's own interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace testhost {
namespace {

void MallocHook(const volatile void*, std::size_t)
{
    NoteAllocation();
}
void FreeHook(const volatile void* pointer)
{
    NoteFree(const_cast<const void*>(pointer));
}

void InstallHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook) != 0;
    if (!installed)
        std::abort(); // a count that sees nothing would prove nothing
}

} // namespace
} // namespace testhost

#elif defined(__GLIBC__)
// The executable's own allocator entry points win over the C library's for
// the whole process, shared libraries included.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size)
{
    testhost::NoteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    testhost::NoteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    testhost::NoteAllocation();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    testhost::NoteAllocation();
    return __libc_memalign(alignment, size);
}

void free(void* pointer)
{
    testhost::NoteFree(pointer);
    __libc_free(pointer);
}
}

namespace testhost {
namespace {
void InstallHooks()
{
}
} // namespace
} // namespace testhost

#else
namespace testhost {
namespace {
void InstallHooks()
{
    std::abort();
} // no way to see allocations here
} // namespace
} // namespace testhost
#endif

namespace testhost {

AllocationCounter::AllocationCounter()
{
    InstallHooks();
    tAllocations = 0;
    tFrees = 0;
    tCounting = true;
}

AllocationCounter::~AllocationCounter()
{
    tCounting = false;
}

std::size_t AllocationCounter::Allocations() const
{
    return tAllocations;
}

std::size_t AllocationCounter::Frees() const
{
    return tFrees;
}

} // namespace testhost
