// Loading a deliverable when memory runs out: the library is opened with its
// 1st, 2nd, 3rd ... allocation refused, those of the system loader and of
// the library's static initialisers alike. A refusal may make the load fail
// (the host is told so) or leave a library without a record (GetInfo answers
// null), but never a crash, a record with a missing text, or memory left
// behind once the library is closed again; and the next load succeeds.
//
// Arguments: --library <path>, once per deliverable.
#include "Allocations.h"
#include "HostCodes.h"
#include "HostRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

namespace allocations = testhost::allocations;

std::vector<std::string> gLibraries;

// What one load showed, copied while the library was open.
struct Load
{
    bool threw = false; // something thrown came out to the host
    bool opened = false;
    bool hasEntry = false;
    hostrec::Word info = 0;
    bool recordWhole = false;
    hostrec::Word count = 0;
};

Load OpenQueryClose(const char* path);

// A host does not expect anything to be thrown at it, from the loader least
// of all (a library's static initialisers run inside dlopen).
Load Attempt(const char* path)
{
    try {
        return OpenQueryClose(path);
    } catch (...) {
        Load load;
        load.threw = true;
        return load;
    }
}

Load OpenQueryClose(const char* path)
{
    Load load;
    void* const handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // The first call hands over the message; the second frees it and the
        // loader's record of the error.
        dlerror();
        dlerror();
        return load;
    }
    load.opened = true;
    const auto plugMain = reinterpret_cast<hostrec::PlugMainFn>(dlsym(handle, "plugMain"));
    load.hasEntry = plugMain != nullptr;
    if (plugMain != nullptr) {
        load.info = plugMain(hostcode::GetInfo, 0, nullptr);
        const hostrec::Word extendedWord = plugMain(hostcode::GetExtendedInfo, 0, nullptr);
        if (load.info != 0 && extendedWord == load.info + 32) {
            const auto* info = hostrec::ToPointer<const hostrec::InfoBlock>(load.info);
            const auto* extended = hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(extendedWord);
            load.recordWhole =
                std::memcmp(info->name, "_Knobscatter", 12) == 0 && extended->description != nullptr &&
                std::strncmp(extended->description, "Dummy plugin with ", 18) == 0 &&
                extended->about != nullptr && std::strncmp(extended->about, "v2.1 (ffgl", 10) == 0;
        }
    }
    dlclose(handle);
    return load;
}

TEST(LibraryLoadFaults, EveryRefusedAllocationWhileLoadingEndsSoundly)
{
    ASSERT_FALSE(gLibraries.empty()) << "no --library given";
    // The libraries' system dependencies stay loaded, as in a host; only the
    // deliverable itself is opened and closed.
    for (const char* dependency : {"libEGL.so.1", "libOpenGL.so.0"})
        ASSERT_NE(dlopen(dependency, RTLD_NOW | RTLD_GLOBAL), nullptr) << dependency;

    for (const std::string& library : gLibraries) {
        SCOPED_TRACE(library);
        const Load clean = Attempt(library.c_str()); // also warms the loader's caches
        ASSERT_TRUE(clean.opened && clean.recordWhole) << "loads with nothing refused";

        // Only the library's own allocations are refused and counted: those
        // of its static initialisers, of the calls made on it and of its
        // finalisers, not those of the system loader.
        allocations::SetScope(library.c_str());
        Load load;
        const allocations::Sweep sweep = allocations::SweepAllocations(
            [] {}, [&] { load = Attempt(library.c_str()); },
            [&](std::size_t k, const allocations::Outcome& outcome) {
                SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
                EXPECT_FALSE(load.threw) << "an exception came out of loading or calling the library";
                EXPECT_TRUE(load.opened && load.hasEntry) << "the library's initialisers failed the load";
                EXPECT_TRUE(load.info == 0 || load.recordWhole)
                    << "a registered record has every text the host reads";
                EXPECT_TRUE(outcome.refused || load.recordWhole);
                EXPECT_EQ(outcome.outstanding, 0u) << "memory left behind after the library was closed";
                const Load next = Attempt(library.c_str());
                EXPECT_TRUE(next.opened && next.recordWhole) << "the next load succeeds";
            });
        allocations::SetScope(nullptr);
        EXPECT_GE(sweep.refusedRuns, 2u) << "the record's texts at least are allocated at load";
        std::printf("%s: %zu loads, each with one of the library's allocations refused\n", library.c_str(),
                    sweep.refusedRuns);
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--library") == 0)
            gLibraries.push_back(argv[++i]);
    }
    return RUN_ALL_TESTS();
}
