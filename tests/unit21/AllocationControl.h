// Operator new made to fail on purpose in the unit tests. (Counting
// allocations is testhost::AllocationCounter's job.)
#pragma once

#include <cstddef>

namespace allocation {

// The n-th operator new from now on (1 = the next one) throws
// std::bad_alloc, once; 0 disarms.
void FailNthNew(std::size_t n);
// Whether the armed failure has happened.
bool FailureHappened();

} // namespace allocation
