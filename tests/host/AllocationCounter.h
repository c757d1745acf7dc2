// Counts the heap allocations (malloc family and operator new) that the
// calling thread makes while a counter is alive, whatever library makes
// them. Under AddressSanitizer the allocator's hooks see every allocation;
// elsewhere the test executable interposes the C allocator.
#pragma once

#include <cstddef>

namespace testhost {

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Allocations() const;
    std::size_t Frees() const;
};

} // namespace testhost
