// The injector itself: a sweep that refuses nothing would prove nothing, so
// every way the plug-ins take memory must be seen, counted and refusable.
#include "FaultInjection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <string>

namespace {

// Called through volatile pointers, so that the optimiser cannot drop an
// allocation that the test never uses.
void* (*volatile gMalloc)(std::size_t) = &std::malloc;
void* (*volatile gCalloc)(std::size_t, std::size_t) = &std::calloc;
void* (*volatile gRealloc)(void*, std::size_t) = &std::realloc;
char* (*volatile gStrdup)(const char*) = &strdup;
void (*volatile gFree)(void*) = &std::free;

struct Kind
{
    const char* name;
    // Takes memory the way the kind does; true when it got it.
    bool (*take)(void** kept);
    // Gives it back the matching way.
    void (*give)(void* kept);
};

struct alignas(64) Wide
{
    char bytes[64];
};

bool TakeMalloc(void** kept)
{
    return (*kept = gMalloc(24)) != nullptr;
}
bool TakeCalloc(void** kept)
{
    return (*kept = gCalloc(3, 8)) != nullptr;
}
bool TakeReallocOfNull(void** kept)
{
    return (*kept = gRealloc(nullptr, 24)) != nullptr;
}
bool TakeStrdup(void** kept)
{
    return (*kept = gStrdup("a text to duplicate")) != nullptr;
}
template <typename T> bool TakeWithNew(void** kept)
{
    try {
        *kept = new T();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A string whose text does not fit inline: two allocations.
struct LongText
{
    std::string text = std::string(100, 'x');
};
bool TakeNothrowNew(void** kept)
{
    return (*kept = new (std::nothrow) char[24]) != nullptr;
}
bool TakePosixMemalign(void** kept)
{
    return posix_memalign(kept, 64, 24) == 0;
}

void GiveFree(void* kept)
{
    gFree(kept);
}
template <typename T> void GiveWithDelete(void* kept)
{
    delete static_cast<T*>(kept);
}
void GiveArray(void* kept)
{
    delete[] static_cast<char*>(kept);
}

const Kind kKinds[] = {
    {"malloc", &TakeMalloc, &GiveFree},
    {"calloc", &TakeCalloc, &GiveFree},
    {"realloc of null", &TakeReallocOfNull, &GiveFree},
    {"strdup", &TakeStrdup, &GiveFree},
    {"operator new", &TakeWithNew<LongText>, &GiveWithDelete<LongText>},
    {"nothrow new", &TakeNothrowNew, &GiveArray},
    {"aligned new", &TakeWithNew<Wide>, &GiveWithDelete<Wide>},
    {"posix_memalign", &TakePosixMemalign, &GiveFree},
};

TEST(Injector, RefusesTheChosenAllocationOfEveryKindAndCountsWhatStays)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        void* first = nullptr;
        void* second = nullptr;
        faults::Arm(1);
        const bool gotFirst = kind.take(&first);
        const bool gotSecond = kind.take(&second);
        const faults::Outcome outcome = faults::Disarm();
        EXPECT_FALSE(gotFirst) << "the first allocation is refused";
        EXPECT_TRUE(gotSecond) << "only the first";
        EXPECT_TRUE(outcome.refused);
        EXPECT_GE(outcome.allocations, 2u);
        EXPECT_GE(outcome.outstanding, 1u) << "the second one is still held";
        if (gotSecond)
            kind.give(second);

        void* third = nullptr;
        faults::Arm(0);
        const bool gotThird = kind.take(&third);
        if (gotThird)
            kind.give(third);
        const faults::Outcome returned = faults::Disarm();
        EXPECT_TRUE(gotThird);
        EXPECT_GE(returned.allocations, 1u);
        EXPECT_EQ(returned.outstanding, 0u) << "giving it back is seen";
    }
}

TEST(Injector, ReallocKeepsTheBlockWhenRefusedAndItsStandingWhenMoved)
{
    void* const earlier = gMalloc(8); // made before arming: not counted as left behind
    std::memcpy(earlier, "1234567", 8);
    faults::Arm(1);
    void* const refused = gRealloc(earlier, 4096);
    void* const grown = gRealloc(earlier, 4096);
    void* const made = gMalloc(8);
    void* const madeGrown = gRealloc(made, 4096);
    faults::Outcome outcome = faults::Disarm();
    EXPECT_EQ(refused, nullptr);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(static_cast<const char*>(grown), "1234567") << "the block survived the refusal";
    EXPECT_EQ(outcome.allocations, 4u);
    EXPECT_EQ(outcome.outstanding, 1u) << "only the block made while armed counts, wherever it moved";
    faults::Arm(0);
    gFree(madeGrown);
    gFree(grown);
    outcome = faults::Disarm();
    EXPECT_EQ(outcome.outstanding, 0u);
}

TEST(Injector, SweepEndsWithTheRunThatRefusesNothing)
{
    std::size_t runs = 0;
    const faults::Sweep sweep = faults::SweepAllocations([] {},
                                                         [] {
                                                             for (int i = 0; i < 3; ++i)
                                                                 gFree(gMalloc(16));
                                                         },
                                                         [&](std::size_t k, const faults::Outcome& outcome) {
                                                             ++runs;
                                                             EXPECT_EQ(outcome.refused, k <= 3)
                                                                 << "run " << k;
                                                             EXPECT_EQ(outcome.outstanding, 0u);
                                                         });
    EXPECT_EQ(runs, 4u);
    EXPECT_EQ(sweep.refusedRuns, 3u);
    EXPECT_EQ(sweep.cleanAllocations, 3u);
}

TEST(Injector, ScopeWatchesOnlyWhatCodeOfTheNamedLibraryAllocates)
{
    // The C++ runtime library's operator new is code of that library.
    void* (*const nothrowNew)(std::size_t, const std::nothrow_t&) noexcept = &::operator new;
    Dl_info runtime{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(nothrowNew), &runtime), 0);
    const std::string library = runtime.dli_fname; // as it was loaded
    faults::SetScope(library.c_str());
    faults::Arm(1);
    void* const fromHere = gMalloc(8);
    void* const fromLibrary = nothrowNew(8, std::nothrow);
    const faults::Outcome outcome = faults::Disarm();
    faults::SetScope(nullptr);
    EXPECT_NE(fromHere, nullptr) << "the test's own allocation is not watched";
    EXPECT_EQ(fromLibrary, nullptr) << "the library's is the first watched, and is refused";
    EXPECT_TRUE(outcome.refused);
    gFree(fromHere);
}

} // namespace
