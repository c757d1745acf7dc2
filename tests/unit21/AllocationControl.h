// Heap allocations seen from the unit tests: counted over a stretch of code,
// and operator new made to fail on purpose.
//
// In the sanitizer build the allocator's malloc hook sees every malloc and
// every operator new. Elsewhere only operator new (replaced in this binary)
// is counted.
#pragma once

#include <cstddef>

namespace allocation {

// The number of allocations between Start and Stop (single-threaded tests).
void StartCounting();
std::size_t StopCounting();
// Whether plain malloc calls are counted too.
bool CountsMalloc();

// The n-th operator new from now on (1 = the next one) throws
// std::bad_alloc, once; 0 disarms.
void FailNthNew(std::size_t n);
// Whether the armed failure has happened.
bool FailureHappened();

} // namespace allocation
