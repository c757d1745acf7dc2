// Replaces the non-aligned forms of operator new and delete for the whole
// unit test binary: all of them go to malloc and free, so that any pairing
// stays consistent for the sanitizer's checks.
#include "AllocationControl.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t gFailIn = 0;
bool gFailed = false;

void* Allocate(std::size_t size)
{
    if (gFailIn != 0 && --gFailIn == 0) {
        gFailed = true;
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

} // namespace

namespace allocation {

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
