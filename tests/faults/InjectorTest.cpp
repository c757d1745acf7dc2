// The allocation shim itself: a sweep that refuses nothing would prove
// nothing, so every way the plug-ins take memory must be seen, counted and
// refusable.
#include "Allocations.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <new>
#include <string>

namespace {

namespace allocations = testhost::allocations;

// Under AddressSanitizer only operator new can refuse (see Allocations.h).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOnlyNewRefuses = true;
#else
// Elsewhere the executable replaces the C allocator entry points, so every kind below can be
// refused; under the sanitizer the C forms are only seen through its hooks, which can count but
// not refuse.
constexpr bool kOnlyNewRefuses = false;
#endif

// Called through volatile pointers, so that the optimiser cannot drop an
// allocation that the test never uses.
void* (*volatile gMalloc)(std::size_t) = &std::malloc;
void* (*volatile gCalloc)(std::size_t, std::size_t) = &std::calloc;
void* (*volatile gRealloc)(void*, std::size_t) = &std::realloc;
char* (*volatile gStrdup)(const char*) = &strdup;
// The shim's aligned_alloc forwards to its memalign, so one call still counts as one allocation.
void* (*volatile gAlignedAlloc)(std::size_t, std::size_t) = &aligned_alloc;
void* (*volatile gMemalign)(std::size_t, std::size_t) = &memalign;
void* (*volatile gValloc)(std::size_t) = &valloc;
void (*volatile gFree)(void*) = &std::free;

// One way of taking memory, with the matching way of giving it back; both tests below walk the
// table of these.
struct Kind
{
    const char* name;
    // Takes memory the way the kind does; true when it got it.
    bool (*take)(void** kept);
    // Gives it back the matching way.
    void (*give)(void* kept);
    // Also the number of frees that the matching give must show.
    std::size_t allocations; // that one take makes
    // Under the sanitizer only kinds marked here can be refused.
    bool isNew = false;      // an operator new form
};

// Its alignment exceeds the default new alignment on the usual platforms, so new on it uses the
// std::align_val_t forms of operator new.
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
    // The shim's realloc hands a null block to its malloc, so this counts as one allocation, not a
    // realloc.
    return (*kept = gRealloc(nullptr, 24)) != nullptr;
}
bool TakeStrdup(void** kept)
{
    // glibc's strdup takes its copy through malloc, which the shim interposes.
    return (*kept = gStrdup("a text to duplicate")) != nullptr;
}
// A refused operator new throws std::bad_alloc (anything else thrown fails
// the test).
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
    // If the text's allocation is refused, the constructor throws and the new-expression frees the
    // object's own block first.
    std::string text = std::string(100, 'x');
};
bool TakeNothrowNew(void** kept)
{
    return (*kept = new (std::nothrow) char[24]) != nullptr;
}
bool TakeNothrowAlignedNew(void** kept)
{
    return (*kept = new (std::nothrow) Wide[2]) != nullptr;
}
bool TakePosixMemalign(void** kept)
{
    // 64 is a power of two no smaller than a pointer, so it passes the shim's alignment check;
    // `kept` is written only on success.
    return posix_memalign(kept, 64, 24) == 0;
}
bool TakeAlignedAlloc(void** kept)
{
    // The size is a multiple of the alignment, as aligned_alloc requires.
    return (*kept = gAlignedAlloc(64, 128)) != nullptr;
}
bool TakeMemalign(void** kept)
{
    return (*kept = gMemalign(64, 24)) != nullptr;
}
bool TakeValloc(void** kept)
{
    return (*kept = gValloc(24)) != nullptr;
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
void GiveWideArray(void* kept)
{
    delete[] static_cast<Wide*>(kept);
}

const Kind kKinds[] = {
    {"malloc", &TakeMalloc, &GiveFree, 1},
    {"calloc", &TakeCalloc, &GiveFree, 1},
    {"realloc of null", &TakeReallocOfNull, &GiveFree, 1},
    {"strdup", &TakeStrdup, &GiveFree, 1},
    {"operator new", &TakeWithNew<LongText>, &GiveWithDelete<LongText>, 2, true},
    {"nothrow new", &TakeNothrowNew, &GiveArray, 1, true},
    {"aligned new", &TakeWithNew<Wide>, &GiveWithDelete<Wide>, 1, true},
    {"nothrow aligned new", &TakeNothrowAlignedNew, &GiveWideArray, 1, true},
    {"posix_memalign", &TakePosixMemalign, &GiveFree, 1},
    {"aligned_alloc", &TakeAlignedAlloc, &GiveFree, 1},
    {"memalign", &TakeMemalign, &GiveFree, 1},
    {"valloc", &TakeValloc, &GiveFree, 1},
};

TEST(Injector, CounterSeesEveryKindTakenAndGivenBack)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        void* kept = nullptr;
        std::size_t allocations = 0, frees = 0;
        {
            // The counter counts without remembering and refuses nothing.
            const testhost::AllocationCounter counter;
            const bool got = kind.take(&kept);
            // Read before the give; the frees are read after it.
            allocations = counter.Allocations();
            // A failed take leaves nothing to give, and the count mismatch then fails the case.
            if (got)
                kind.give(kept);
            frees = counter.Frees();
        }
        EXPECT_EQ(allocations, kind.allocations);
        // Deleting a LongText frees the text and then the object, so 2 frees match its 2
        // allocations.
        EXPECT_EQ(frees, kind.allocations);
    }
}

TEST(Injector, RefusesTheChosenAllocationOfEveryKindAndCountsWhatStays)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        if (kOnlyNewRefuses && !kind.isNew) {
            // Made although chosen: the test is told so, never passed.
            void* kept = nullptr;
            allocations::Arm(1);
            const bool got = kind.take(&kept);
            // The hook sees allocation 1 made although it was chosen, so Disarm reports a failure;
            // expecting that failure makes the case pass only when the shim owns up.
            EXPECT_NONFATAL_FAILURE(allocations::Disarm(), "cannot refuse");
            EXPECT_TRUE(got);
            if (got)
                kind.give(kept);
            continue;
        }
        void* first = nullptr;
        void* second = nullptr;
        allocations::Arm(1);
        // Allocation 1 is refused: the first take gets nothing, or for LongText the object's own
        // block fails and nothing is left.
        const bool gotFirst = kind.take(&first);
        const bool gotSecond = kind.take(&second);
        const allocations::Outcome outcome = allocations::Disarm();
        EXPECT_FALSE(gotFirst) << "the first allocation is refused";
        EXPECT_TRUE(gotSecond) << "only the first";
        EXPECT_TRUE(outcome.refused);
        // The refused allocation is counted too, so at least 1 + 1; LongText's second take makes 2
        // more, giving 3.
        EXPECT_GE(outcome.allocations, 2u);
        // Disarm reads the table while the second block is still held; it is given back only
        // afterwards.
        EXPECT_GE(outcome.outstanding, 1u) << "the second one is still held";
        if (gotSecond)
            kind.give(second);

        void* third = nullptr;
        // Arm(0) refuses nothing but clears the table and remembers afresh.
        allocations::Arm(0);
        const bool gotThird = kind.take(&third);
        // Given back while still armed, so the shim forgets it before Disarm reads the table.
        if (gotThird)
            kind.give(third);
        const allocations::Outcome returned = allocations::Disarm();
        EXPECT_TRUE(gotThird);
        EXPECT_GE(returned.allocations, 1u);
        EXPECT_EQ(returned.outstanding, 0u) << "giving it back is seen";
    }
}

TEST(Injector, SweepEndsWithTheRunThatRefusesNothing)
{
    std::size_t runs = 0;
    const allocations::Sweep sweep =
        allocations::SweepAllocations([] {},
                                      [] {
                                          for (int i = 0; i < 3; ++i)
                                              delete[] new (std::nothrow) char[16];
                                      },
                                      [&](std::size_t k, const allocations::Outcome& outcome) {
                                          ++runs;
                                          // Runs 1 to 3 each refuse the allocation chosen; run 4
                                          // asks for more than the three made, so nothing is
                                          // refused and the sweep stops there with
                                          // cleanAllocations = 3.
                                          EXPECT_EQ(outcome.refused, k <= 3) << "run " << k;
                                          EXPECT_EQ(outcome.outstanding, 0u);
                                      });
    EXPECT_EQ(runs, 4u);
    EXPECT_EQ(sweep.refusedRuns, 3u);
    EXPECT_EQ(sweep.cleanAllocations, 3u);
}

#ifndef __SANITIZE_ADDRESS__
// Where the shim replaces the C allocator itself.
TEST(Injector, ReallocKeepsTheBlockWhenRefusedAndItsStandingWhenMoved)
{
    void* const earlier = gMalloc(8); // made before arming: not counted as left behind
    // Eight bytes, so the terminator is copied too and the text can be compared as a string later.
    std::memcpy(earlier, "1234567", 8);
    allocations::Arm(1);
    // Allocation 1 is refused: null comes back and `earlier` stays untouched.
    void* const refused = gRealloc(earlier, 4096);
    // Allocation 2: `earlier` was not remembered, so the grown block is not remembered either,
    // wherever it lands.
    void* const grown = gRealloc(earlier, 4096);
    void* const made = gMalloc(8);
    // Allocations 3 and 4: `made` is remembered, and its standing passes to the moved block,
    // leaving 1 outstanding.
    void* const madeGrown = gRealloc(made, 4096);
    allocations::Outcome outcome = allocations::Disarm();
    EXPECT_EQ(refused, nullptr);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(static_cast<const char*>(grown), "1234567") << "the block survived the refusal";
    EXPECT_EQ(outcome.allocations, 4u);
    EXPECT_EQ(outcome.outstanding, 1u) << "only the block made while armed counts, wherever it moved";
    // Arm clears the table, so these two frees start from nothing remembered.
    allocations::Arm(0);
    gFree(madeGrown);
    gFree(grown);
    outcome = allocations::Disarm();
    EXPECT_EQ(outcome.outstanding, 0u);
}

TEST(Injector, ScopeWatchesOnlyWhatCodeOfTheNamedLibraryAllocates)
{
    // The C++ runtime library's operator new is code of that library.
    void* (*const nothrowNew)(std::size_t, const std::nothrow_t&) noexcept = &::operator new;
    Dl_info runtime{};
    // dladdr returns zero when the address lies in no loaded object.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(nothrowNew), &runtime), 0);
    // The scope is compared with the loaded object's name as text, so the path must match exactly
    // as loaded.
    const std::string library = runtime.dli_fname; // as it was loaded
    allocations::SetScope(library.c_str());
    allocations::Arm(1);
    void* const fromHere = gMalloc(8);
    // This operator new lives in that library and calls malloc from there, so its allocation is
    // the first watched and is the one refused.
    void* const fromLibrary = nothrowNew(8, std::nothrow);
    const allocations::Outcome outcome = allocations::Disarm();
    allocations::SetScope(nullptr);
    EXPECT_NE(fromHere, nullptr) << "the test's own allocation is not watched";
    EXPECT_EQ(fromLibrary, nullptr) << "the library's is the first watched, and is refused";
    EXPECT_TRUE(outcome.refused);
    gFree(fromHere);
}
#endif

// One of the probe libraries, opened for one case.
struct Probe
{
    // RTLD_LOCAL keeps each probe's symbols to itself, so the two libraries, which both export
    // ProbeMalloc, are found separately through their handles.
    explicit Probe(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~Probe()
    {
        // A failed open leaves the handle null; the test asserts on it before using Get.
        if (handle != nullptr)
            dlclose(handle);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    template <typename Function> Function Get(const char* name) const
    {
        // Null when the library has no such symbol.
        return reinterpret_cast<Function>(dlsym(handle, name));
    }
    void* const handle;
};

// A library's own blocks, as the long runs count them: what its code asks for
// directly or through the C and C++ runtime, not what code of a library it
// calls asks for. Watched by the callers instead, that block counts too.
TEST(Injector, ASiteScopeCountsWhatTheLibrarysOwnCodeAsksFor)
{
    const Probe probe(ALLOCATIONS_PROBE), peer(ALLOCATIONS_PROBE_PEER);
    ASSERT_NE(probe.handle, nullptr) << dlerror();
    ASSERT_NE(peer.handle, nullptr) << dlerror();
    using Ask = void* (*)();
    const Ask probeMalloc = probe.Get<Ask>("ProbeMalloc"), probeStrdup = probe.Get<Ask>("ProbeStrdup"),
              probeNew = probe.Get<Ask>("ProbeNew"), peerMalloc = peer.Get<Ask>("ProbeMalloc");
    const auto probeThrough = probe.Get<void* (*)(Ask)>("ProbeThrough");
    const auto probeDelete = probe.Get<void (*)(void*)>("ProbeDelete");
    ASSERT_TRUE(probeMalloc && probeStrdup && probeNew && peerMalloc && probeThrough && probeDelete);

    const struct
    {
        allocations::Scope scope;
        const char* name;
        std::size_t expected;
    } cases[] = {{allocations::Scope::Site, "site", 3}, {allocations::Scope::Callers, "callers", 4}};
    for (const auto& scope : cases) {
        // The name must match the path the probe was opened with; the first site scope also
        // records the runtime objects.
        allocations::SetScope(ALLOCATIONS_PROBE, scope.scope);
        allocations::Arm(0);
        void* const direct = probeMalloc();
        void* const throughC = probeStrdup();
        void* const throughCpp = probeNew();
        void* const throughPeer = probeThrough(peerMalloc);
        void* const fromHere = gMalloc(8);
        void* const fromPeer = peerMalloc();
        const allocations::Outcome outcome = allocations::Disarm();
        allocations::SetScope(nullptr);
        EXPECT_EQ(outcome.outstanding, scope.expected) << scope.name << " scope";
        // Freed after Disarm, so these frees no longer reach the table.
        for (void* block : {direct, throughC, throughPeer, fromHere, fromPeer})
            gFree(block);
        // Made with the probe's new, so it is given back through the probe's delete.
        probeDelete(throughCpp);
    }
}

} // namespace
