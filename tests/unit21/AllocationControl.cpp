// Replaces the non-aligned forms of operator new and delete for the whole
// unit test binary: all of them go to malloc and free, so that any pairing
// stays consistent for the sanitizer's checks.
#include "AllocationControl.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QVOR_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVOR_MALLOC_HOOKS 1
#endif
#endif

#ifdef QVOR_MALLOC_HOOKS
// Declared here: not every compiler ships <sanitizer/allocator_interface.h>,
// but every AddressSanitizer runtime has the function.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

bool gCounting = false;
std::size_t gCount = 0;
std::size_t gFailIn = 0;
bool gFailed = false;

void* Allocate(std::size_t size)
{
    if (gFailIn != 0 && --gFailIn == 0) {
        gFailed = true;
        throw std::bad_alloc();
    }
#ifndef QVOR_MALLOC_HOOKS
    if (gCounting)
        ++gCount;
#endif
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

#ifdef QVOR_MALLOC_HOOKS
void CountMalloc(const volatile void*, std::size_t)
{
    if (gCounting)
        ++gCount;
}
void IgnoreFree(const volatile void*)
{
}

void InstallHooks()
{
    static const int installed = __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &IgnoreFree);
    (void)installed;
}
#endif

} // namespace

namespace allocation {

void StartCounting()
{
#ifdef QVOR_MALLOC_HOOKS
    InstallHooks();
#endif
    gCount = 0;
    gCounting = true;
}

std::size_t StopCounting()
{
    gCounting = false;
    return gCount;
}

bool CountsMalloc()
{
#ifdef QVOR_MALLOC_HOOKS
    return true;
#else
    return false;
#endif
}

void FailNthNew(std::size_t n)
{
    gFailIn = n;
    gFailed = false;
}

bool FailureHappened()
{
    return gFailed;
}

} // namespace allocation

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
