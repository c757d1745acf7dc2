// Long runs of one library, each bounded in time: a thousand instances made
// and destroyed, ten thousand frames on one instance, two hundred loads and
// unloads of the library with a query and an instance each time. Each run is
// measured after a warm-up as long as the run itself and watched as it is:
// what settles once (the driver's caches, the allocator's pages, what the
// shim's walks up the stack read) has settled by then, and what grows with
// the work grows again in the measured run. Afterwards the process must
// hold what it held before:
//   - the same GL objects (every name of the kinds the plug-ins make);
//   - none of the heap blocks that the library's own code asked for in the
//     run (directly, or through the C and C++ runtime), counted by the test
//     host's allocation shim: a leak of one block per instance, frame or load
//     fails in every build where these runs are registered. Blocks that the
//     GL driver keeps for itself are the driver's, whoever called it; a GL
//     object left behind is caught by its name;
//   - resident memory within kResidentSlack (below).
// The process-wide live heap is printed, not judged: the GL driver shares
// it, and in a build without the sanitizer it keeps blocks of its own there.
// LeakSanitizer checks the heap once more when the process ends.
// Linux only: /proc and dlopen/dlclose.
#include "Allocations.h"
#include "LibraryHost.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define LONGRUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LONGRUN_ASAN 1
#endif
#endif

#ifdef LONGRUN_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// Two habits of the sanitizer would hide the resident-memory trend that
// these runs measure; the deliverable and unit tests keep both as they are:
//   - its quarantine keeps freed blocks resident, up to 256 MB. Here it holds
//     1 MB, which the warm-ups churn through before anything is measured and
//     which still catches a use of a block freed shortly before. (With none
//     at all, LeakSanitizer reads reused memory as it scans the threads'
//     dynamic TLS at exit, and crashes.)
//   - it keeps records, never freed, of every global of every library ever
//     loaded: tens of kilobytes resident per load of these libraries,
//     varying with where the library lands. report_globals=0 stops that
//     (and with it the checks for overflows of globals).
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=1:report_globals=0";
}
#endif

namespace {

using hostrec::kSuccess;
using hostrec::Word;
using libhost::HostInContext;
using testhost::GL;

// After warm-up the resident size moved by about 0.2 MB at most in every
// run here (under 0.1 MB either way over 1000 instances, a page over 10000
// frames, under 0.2 MB between the load batches), and never beyond 1.2 MB
// with lighter instances that churn less. 2 MB is above all that, yet a GL
// instance left alive holds about half a megabyte, most of it its linked
// program in the driver, so a handful of instances or driver resources left
// behind in a whole run already break it.
constexpr long long kResidentSlack = 2ll << 20;

// Bytes the heap hands out at this moment, to every thread and library.
long long LiveHeapBytes()
{
#ifdef LONGRUN_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Live GL objects of the kinds the plug-ins make, among the names 1 to
// `highestName`.
int LiveGLObjects(GLuint highestName)
{
    int live = 0;
    for (GLuint name = 1; name <= highestName; ++name)
        live += (GL().IsProgram(name) || GL().IsShader(name)) + GL().IsBuffer(name) +
                GL().IsVertexArray(name) + GL().IsTexture(name);
    return live;
}

bool Mapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

// What a run left behind in the process.
struct Change
{
    long long resident = 0, heap = 0, ownBlocks = 0;

    Change& operator+=(const Change& other)
    {
        resident += other.resident;
        heap += other.heap;
        ownBlocks += other.ownBlocks;
        return *this;
    }
    Change operator-(const Change& other) const
    {
        return {resident - other.resident, heap - other.heap, ownBlocks - other.ownBlocks};
    }
    void Print(const char* what) const
    {
        std::printf("%s: %+lld blocks of the library's own kept, resident %+lld bytes, "
                    "process-wide live heap %+lld bytes (not judged)\n",
                    what, ownBlocks, resident, heap);
    }
};

// Runs `run` and measures what it left behind, with the driver's queue
// drained on both sides. Only the blocks that code of the library under test
// asked for, on this thread, are counted as its own.
Change Measure(const std::function<void()>& run)
{
    namespace allocations = testhost::allocations;
    GL().Finish();
    const long long resident = ResidentBytes(), heap = LiveHeapBytes();
    Change change;
    allocations::SetScope(testhost::Target().path.c_str(), allocations::Scope::Site);
    allocations::Arm(0);
    run();
    GL().Finish();
    change.ownBlocks = static_cast<long long>(allocations::Disarm().outstanding);
    allocations::SetScope(nullptr);
    change.resident = ResidentBytes() - resident;
    change.heap = LiveHeapBytes() - heap;
    return change;
}

// `exitBlocks`: blocks of exit-handler records that the run may hold
// beyond its comparison.
void ExpectNothingKept(const Change& change, long long exitBlocks = 0)
{
    EXPECT_LE(change.ownBlocks, exitBlocks) << "blocks the library's own code asked for and kept";
    EXPECT_LE(change.resident, kResidentSlack) << "resident bytes";
}

class LongRun : public HostInContext
{
protected:
    // Creates and destroys `count` instances; answers how many steps failed.
    int CreateAndDestroy(int count) const
    {
        int failed = 0;
        for (int i = 0; i < count; ++i)
            failed += CreateAndDestroyOne();
        return failed;
    }

    int CreateAndDestroyOne() const
    {
        const hostrec::ViewportRecord viewport{0, 0, 8, 8};
        const Word answer = Call(hostcode::CreateGLInstance, &viewport);
        if (answer == Answers().createFailure || answer == 0)
            return 1;
        return Call(hostcode::DestroyGLInstance, 0, hostrec::ToPointer<void>(answer)) != kSuccess;
    }
};

TEST_F(LongRun, AThousandInstancesCreatedAndDestroyed)
{
    constexpr int kInstances = 1000;
    int failed = 0;
    const auto run = [&] { failed = CreateAndDestroy(kInstances); };
    Measure(run);
    ASSERT_EQ(failed, 0) << "warm-up";
    // Each instance names at most three objects of a kind.
    const GLuint highestName = 4 * 2 * kInstances + 64;
    const int objects = LiveGLObjects(highestName);
    const Change change = Measure(run);
    change.Print("1000 instances");
    EXPECT_EQ(failed, 0) << "instances not made or not destroyed";
    EXPECT_EQ(LiveGLObjects(highestName), objects) << "GL objects";
    ExpectNothingKept(change);
}

TEST_F(LongRun, TenThousandFramesOnOneInstance)
{
    void* instance = NewInstance({0, 0, 8, 8});
    ASSERT_NE(instance, nullptr);
    testhost::PatternTexture pattern(8, 8, 401);
    testhost::Framebuffer target(8, 8);
    ASSERT_TRUE(target.Complete());
    hostrec::TextureRecord texture{8, 8, 8, 8, pattern.name};
    hostrec::TextureRecord* textures[] = {&texture};
    const hostrec::FrameRecord frame{1, textures};
    // Each frame is finished before the next, as a host that waits for its
    // frames does; the driver then never holds more than one frame's work,
    // whose memory it keeps for reuse, however busy the machine is.
    constexpr int kFrames = 10000;
    int failed = 0;
    const auto run = [&] {
        failed = 0;
        for (int i = 0; i < kFrames; ++i) {
            failed += Call(hostcode::ProcessGLFrame, &frame, instance) != kSuccess;
            GL().Finish();
        }
    };
    target.Bind();
    Measure(run);
    EXPECT_EQ(failed, 0) << "warm-up";
    const int objects = LiveGLObjects(256);
    const Change change = Measure(run);
    change.Print("10000 frames");
    EXPECT_EQ(failed, 0) << "frames that did not answer success";
    EXPECT_EQ(LiveGLObjects(256), objects) << "GL objects";
    ExpectNothingKept(change);
    const std::string report = DrawsItsInput(instance, pattern);
    EXPECT_TRUE(report.empty()) << "after the run: " << report;
}

// The C library keeps a little for every library ever loaded: under
// AddressSanitizer a permanent exit-handler record for each static
// destructor that the library registers, 32 to a 1040-byte block, asked for
// on behalf of the library's own code and so counted as its own. So batches
// of full cycles alternate with batches of bare loads and unloads, each
// measured on its own, and what the full cycles keep beyond the bare ones is
// what the library's use kept. Which batch allocates the
// next exit-handler block depends only on the count so far, so the
// comparison allows one such block per pair of batches: a block kept per
// load would be ten times that. The library is really unloaded each time, so
// a leak report of this case cannot name the library's frames.
TEST_F(LongRun, TwoHundredLoadsAndUnloadsWithAQueryAndAnInstanceEach)
{
    constexpr int kCycles = 200;
    const std::string path = testhost::Target().path;
    ASSERT_TRUE(library.Close());
    testhost::PluginLibrary::StopKeeping(path);
    testhost::PluginLibrary& loaded = library.Loaded();
    int failed = 0, stillMapped = 0;
    auto cycle = [&](bool use) {
        std::string error;
        if (!loaded.Load(path, &error)) {
            ++failed;
            return;
        }
        if (use) {
            failed += Call(hostcode::GetParamCount) != Word{N()};
            failed += CreateAndDestroyOne();
            failed += Call(hostcode::DestroyPrototype) != kSuccess;
        }
        loaded.Unload();
        stillMapped += Mapped(path);
    };
    Measure([&] {
        for (int i = 0; i < kCycles; ++i)
            cycle(true);
    });
    ASSERT_EQ(failed, 0) << "warm-up";
    const GLuint highestName = 4 * 2 * kCycles + 64;
    const int objects = LiveGLObjects(highestName);
    constexpr int kBatch = 10;
    Change bare, full;
    for (int batch = 0; batch < kCycles / kBatch; ++batch) {
        bare += Measure([&] {
            for (int i = 0; i < kBatch; ++i)
                cycle(false);
        });
        full += Measure([&] {
            for (int i = 0; i < kBatch; ++i)
                cycle(true);
        });
    }
    bare.Print("200 bare loads");
    full.Print("200 loads in use");
    EXPECT_EQ(failed, 0) << "loads, queries, instances or prototypes that failed";
    EXPECT_EQ(stillMapped, 0) << "unloads after which the library stayed mapped";
    EXPECT_EQ(LiveGLObjects(highestName), objects) << "GL objects";
    constexpr long long kExitBlocks = kCycles / kBatch; // one per pair of batches
    ExpectNothingKept(full - bare, kExitBlocks);
}

} // namespace
