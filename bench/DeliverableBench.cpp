// What the release deliverables cost in a real (headless, llvmpipe) context,
// each beside the floor of the same work done without it:
//   frame/<build>/{plugin,direct,blit}/<width>x<height>
//       one ProcessGLFrame of the 16-parameter library; the same program,
//       quad and per-frame calls made directly; a blit of the same texture.
//       Every iteration ends with glFinish, so the driver's deferred work
//       counts. Real time: llvmpipe renders on threads of its own.
//   frame/<build>/together/<width>x<height>
//       the three in every iteration, each timed on its own, in rotating
//       order; counters: the median of each and the medians of the frame by
//       frame ratios plug-in / direct and direct / blit.
//   instantiate/<build>/{plugin,bare}
//       CreateGLInstance and DestroyGLInstance; a bare compile, link and
//       delete of the same two texts.
//   instantiate/<build>/together
//       both in every iteration, alternating; counters: the median of each
//       and the median of the pair by pair ratio plug-in / bare.
//   load/<build>
//       dlopen, GetInfo, GetParamCount, DestroyPrototype, dlclose of the
//       4-parameter library (a library the other cases never keep loaded).
// bench/run.sh runs it with repetitions in random order; bench/report.py
// makes the tables and the plot of its JSON output.
#include "FloorDraws.h"
#include "ShaderTexts.h"

#include "GlContext.h"
#include "HostCodes.h"
#include "HostGL.h"
#include "HostRecords.h"
#include "Pixels.h"
#include "PluginLibrary.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testhost::GL;
using testhost::Profile;

struct Build
{
    const char* name;
    Profile profile;
    const char* framePath; // the library measured per frame and per instance
    const char* loadPath;  // the library loaded and unloaded
};

const Build kBuilds[] = {
    {"ffgl21", Profile::Core41, QVOR_BENCH_FFGL21_LIBRARY, QVOR_BENCH_FFGL21_LOAD_LIBRARY},
    {"ffgl16", Profile::Compatibility, QVOR_BENCH_FFGL16_LIBRARY, QVOR_BENCH_FFGL16_LOAD_LIBRARY},
};

struct Resolution
{
    int width, height;
};

const Resolution kResolutions[] = {{1280, 720}, {1920, 1080}, {3840, 2160}};

void Fail(const std::string& what)
{
    std::fprintf(stderr, "qvor_deliverable_bench: %s\n", what.c_str());
    std::exit(2);
}

// One context per profile for the whole run, made current on demand.
testhost::GlContext& ContextFor(Profile profile)
{
    static std::map<Profile, std::unique_ptr<testhost::GlContext>> contexts;
    auto& context = contexts[profile];
    if (!context) {
        std::string error;
        context = testhost::GlContext::Create(profile, &error);
        if (!context)
            Fail("no GL context: " + error);
    }
    if (!context->MakeCurrent())
        Fail("cannot make the context current");
    return *context;
}

// A target framebuffer and an input texture of one size, made once per
// profile and size (the pattern of a 4K texture takes a while to make).
struct Scene
{
    Scene(int width, int height)
        : target(width, height),
          input(width, height, 7), texture{static_cast<std::uint32_t>(width),
                                           static_cast<std::uint32_t>(height),
                                           static_cast<std::uint32_t>(width),
                                           static_cast<std::uint32_t>(height), input.name},
          viewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}
    {
        if (!target.Complete())
            Fail("incomplete framebuffer");
    }

    testhost::Framebuffer target;
    testhost::PatternTexture input;
    hostrec::TextureRecord texture;
    hostrec::ViewportRecord viewport;
    hostrec::TextureRecord* inputs[1] = {&texture};
    hostrec::FrameRecord frame{1, inputs};
};

Scene& SceneFor(Profile profile, const Resolution& size)
{
    static std::map<std::pair<Profile, int>, std::unique_ptr<Scene>> scenes;
    ContextFor(profile);
    auto& scene = scenes[{profile, size.width}];
    if (!scene)
        scene = std::make_unique<Scene>(size.width, size.height);
    scene->target.Bind();
    return *scene;
}

// The measured library, loaded once for the run.
const testhost::PluginLibrary& LibraryFor(const Build& build)
{
    static std::map<std::string, std::unique_ptr<testhost::PluginLibrary>> libraries;
    auto& library = libraries[build.framePath];
    if (!library) {
        library = std::make_unique<testhost::PluginLibrary>();
        std::string error;
        if (!library->Load(build.framePath, &error))
            Fail(error);
    }
    return *library;
}

// A GL instance of the measured library for the length of one run.
class Instance
{
public:
    Instance(const Build& build, const hostrec::ViewportRecord& viewport) : library(LibraryFor(build))
    {
        const hostrec::Word made = library.Call(hostcode::CreateGLInstance, &viewport);
        if (made == hostrec::kFailure || made == hostrec::kAllOnes)
            Fail(std::string(build.name) + ": CreateGLInstance failed");
        handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(made));
    }
    ~Instance() { library.Call(hostcode::DestroyGLInstance, hostrec::Word{0}, handle); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool Frame(const hostrec::FrameRecord& frame) const
    {
        return library.Call(hostcode::ProcessGLFrame, &frame, handle) == hostrec::kSuccess;
    }

private:
    const testhost::PluginLibrary& library;
    void* handle = nullptr;
};

// The three ways of putting the input into the target: the plug-in's frame,
// the same draw made directly, and a blit. Each frame answers whether it drew.
class Drawer
{
public:
    enum Kind { Plugin, Direct, Blit };
    static constexpr const char* kNames[] = {"plugin", "direct", "blit"};

    Drawer(Kind kind, const Build& build, Scene& scene) : kind(kind), scene(scene)
    {
        if (kind == Plugin) {
            instance = std::make_unique<Instance>(build, scene.viewport);
        } else if (kind == Blit) {
            blit = std::make_unique<floordraw::Blit>(scene.input.name, scene.target.Name(),
                                                     static_cast<int>(scene.viewport.width),
                                                     static_cast<int>(scene.viewport.height));
        } else if (build.profile == Profile::Core41) {
            direct21 = std::make_unique<floordraw::Direct21>();
            if (!direct21->Error().empty())
                Fail(direct21->Error());
        } else {
            direct16 = std::make_unique<floordraw::Direct16>();
            if (!direct16->Error().empty())
                Fail(direct16->Error());
        }
    }

    bool Frame()
    {
        switch (kind) {
        case Plugin:
            return instance->Frame(scene.frame);
        case Blit:
            blit->Frame();
            return true;
        case Direct:
            if (direct21)
                direct21->Frame(scene.texture, scene.viewport);
            else
                direct16->Frame(scene.texture);
            return true;
        }
        return false;
    }

    // The driver compiles its shader variants on first use.
    void WarmUp()
    {
        for (int frame = 0; frame < 3; ++frame)
            Frame();
        GL().Finish();
    }

private:
    Kind kind;
    Scene& scene;
    std::unique_ptr<Instance> instance;
    std::unique_ptr<floordraw::Direct21> direct21;
    std::unique_ptr<floordraw::Direct16> direct16;
    std::unique_ptr<floordraw::Blit> blit;
};

// One way alone, one frame per iteration.
void FrameAlone(benchmark::State& state, const Build& build, const Resolution& size, Drawer::Kind kind)
{
    Drawer drawer(kind, build, SceneFor(build.profile, size));
    drawer.WarmUp();
    bool drawn = true;
    for (auto _ : state) {
        drawn = drawer.Frame() && drawn;
        GL().Finish();
    }
    if (!drawn)
        state.SkipWithError("a frame failed");
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The three ways in one iteration, each timed on its own, in an order that
// runs through all six permutations: a slow spell of a shared machine falls
// on all three alike, and the ratios are taken frame by frame.
void FrameTogether(benchmark::State& state, const Build& build, const Resolution& size)
{
    Scene& scene = SceneFor(build.profile, size);
    Drawer drawers[] = {
        {Drawer::Plugin, build, scene}, {Drawer::Direct, build, scene}, {Drawer::Blit, build, scene}};
    for (Drawer& drawer : drawers)
        drawer.WarmUp();
    static const int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    std::vector<double> seconds[3], pluginPerDirect, directPerBlit;
    std::size_t round = 0;
    bool drawn = true;
    for (auto _ : state) {
        double taken[3] = {};
        for (int kind : kOrders[round++ % 6]) {
            const auto start = std::chrono::steady_clock::now();
            drawn = drawers[kind].Frame() && drawn;
            GL().Finish();
            taken[kind] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(taken[0] + taken[1] + taken[2]);
        for (int kind = 0; kind < 3; ++kind)
            seconds[kind].push_back(taken[kind]);
        pluginPerDirect.push_back(taken[0] / taken[1]);
        directPerBlit.push_back(taken[1] / taken[2]);
    }
    if (!drawn)
        state.SkipWithError("a frame failed");
    for (int kind = 0; kind < 3; ++kind)
        state.counters[std::string(Drawer::kNames[kind]) + "_ms"] = Median(seconds[kind]) * 1e3;
    state.counters["plugin_per_direct"] = Median(pluginPerDirect);
    state.counters["direct_per_blit"] = Median(directPerBlit);
}

// The two ways of getting the program into the context: a GL instance of the
// plug-in made and destroyed, and a bare compile, link and delete of the same
// two texts. Each answers whether it worked.
class Instantiator
{
public:
    enum Kind { Plugin, Bare };
    static constexpr const char* kNames[] = {"plugin", "bare"};

    Instantiator(Kind kind, const Build& build)
        : kind(kind), scene(SceneFor(build.profile, kResolutions[0])), library(LibraryFor(build)),
          fragment21(std::string(shadertext::kFragmentHeader21) + shadertext::kHeaderAddition21 +
                     shadertext::kEffectLine21)
    {
        const bool core = build.profile == Profile::Core41;
        vertex = core ? shadertext::kVertex21 : shadertext::kVertex16;
        fragment = core ? fragment21.c_str() : shadertext::kFragment16;
        if (kind == Plugin)
            Instance first(build, scene.viewport); // the one-time entry-point load, the prototype
    }

    bool Once() const
    {
        if (kind == Bare)
            return floordraw::BareCompileAndLink(vertex, fragment);
        const hostrec::Word made = library.Call(hostcode::CreateGLInstance, &scene.viewport);
        if (made == hostrec::kFailure || made == hostrec::kAllOnes)
            return false;
        library.Call(hostcode::DestroyGLInstance, hostrec::Word{0},
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(made)));
        return true;
    }

private:
    Kind kind;
    Scene& scene;
    const testhost::PluginLibrary& library;
    std::string fragment21;
    const char* vertex = nullptr;
    const char* fragment = nullptr;
};

void InstantiateAlone(benchmark::State& state, const Build& build, Instantiator::Kind kind)
{
    const Instantiator instantiator(kind, build);
    bool worked = true;
    for (auto _ : state) {
        worked = instantiator.Once() && worked;
        GL().Finish();
    }
    if (!worked)
        state.SkipWithError("an instantiation failed");
}

// Both in every iteration, in alternating order, each timed on its own; the
// ratio is taken pair by pair.
void InstantiateTogether(benchmark::State& state, const Build& build)
{
    const Instantiator instantiators[] = {{Instantiator::Plugin, build}, {Instantiator::Bare, build}};
    std::vector<double> seconds[2], pluginPerBare;
    std::size_t round = 0;
    bool worked = true;
    for (auto _ : state) {
        double taken[2] = {};
        for (int step = 0; step < 2; ++step) {
            const int kind = (step + static_cast<int>(round % 2)) % 2;
            const auto start = std::chrono::steady_clock::now();
            worked = instantiators[kind].Once() && worked;
            GL().Finish();
            taken[kind] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++round;
        state.SetIterationTime(taken[0] + taken[1]);
        seconds[0].push_back(taken[0]);
        seconds[1].push_back(taken[1]);
        pluginPerBare.push_back(taken[0] / taken[1]);
    }
    if (!worked)
        state.SkipWithError("an instantiation failed");
    state.counters["plugin_us"] = Median(seconds[0]) * 1e6;
    state.counters["bare_us"] = Median(seconds[1]) * 1e6;
    state.counters["plugin_per_bare"] = Median(pluginPerBare);
}

void Load(benchmark::State& state, const Build& build)
{
    bool answered = true;
    for (auto _ : state) {
        testhost::PluginLibrary library;
        std::string error;
        if (!library.Load(build.loadPath, &error))
            Fail(error);
        answered = library.Call(hostcode::GetInfo) != 0 && answered;
        answered = library.Call(hostcode::GetParamCount) != hostrec::kFailure && answered;
        library.Call(hostcode::DestroyPrototype);
    }
    // Every iteration loaded the library anew only if it really went away.
    void* const left = dlopen(build.loadPath, RTLD_NOW | RTLD_NOLOAD);
    if (left != nullptr) {
        dlclose(left);
        state.SkipWithError("the library stayed loaded after dlclose");
    }
    if (!answered)
        state.SkipWithError("GetInfo or GetParamCount failed");
}

// The floors are only floors if they draw what the plug-in draws.
void CheckFloorsDrawThePluginsPicture()
{
    for (const Build& build : kBuilds) {
        Scene& scene = SceneFor(build.profile, kResolutions[0]);
        std::vector<std::uint32_t> pictures[3];
        for (Drawer::Kind kind : {Drawer::Plugin, Drawer::Direct, Drawer::Blit}) {
            scene.target.Clear(0);
            Drawer drawer(kind, build, scene);
            if (!drawer.Frame())
                Fail(std::string(build.name) + ": the check frame failed");
            pictures[kind] = scene.target.Read();
        }
        const int width = kResolutions[0].width, height = kResolutions[0].height;
        const std::string differs = testhost::CompareImages(pictures[0], pictures[1], width, height) +
                                    testhost::CompareImages(pictures[0], pictures[2], width, height);
        if (!differs.empty())
            Fail(std::string(build.name) + ": a floor draws another picture: " + differs);
    }
}

// The machine, beside Google Benchmark's own context: CPU model and driver.
void AddMachineContext()
{
    std::FILE* cpuinfo = std::fopen("/proc/cpuinfo", "r");
    char line[256];
    while (cpuinfo != nullptr && std::fgets(line, sizeof line, cpuinfo) != nullptr) {
        const std::string text = line;
        if (text.rfind("model name", 0) != 0)
            continue;
        const std::size_t colon = text.find(':');
        const std::size_t end = text.find_last_not_of("\r\n");
        benchmark::AddCustomContext("cpu_model", text.substr(colon + 2, end - colon - 1));
        break;
    }
    if (cpuinfo != nullptr)
        std::fclose(cpuinfo);
    for (const Build& build : kBuilds) {
        ContextFor(build.profile);
        const std::string name = build.name;
        benchmark::AddCustomContext("gl_renderer_" + name,
                                    reinterpret_cast<const char*>(GL().GetString(GL_RENDERER)));
        benchmark::AddCustomContext("gl_version_" + name,
                                    reinterpret_cast<const char*>(GL().GetString(GL_VERSION)));
    }
}

void Register()
{
    for (const Build& build : kBuilds) {
        const std::string name = build.name;
        for (const Resolution& size : kResolutions) {
            const std::string suffix = "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
            for (Drawer::Kind kind : {Drawer::Plugin, Drawer::Direct, Drawer::Blit})
                benchmark::RegisterBenchmark(("frame/" + name + "/" + Drawer::kNames[kind] + suffix).c_str(),
                                             FrameAlone, build, size, kind)
                    ->UseRealTime()
                    ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("frame/" + name + "/together" + suffix).c_str(), FrameTogether,
                                         build, size)
                ->UseManualTime()
                ->Iterations(60)
                ->Unit(benchmark::kMicrosecond);
        }
        for (Instantiator::Kind kind : {Instantiator::Plugin, Instantiator::Bare})
            benchmark::RegisterBenchmark(("instantiate/" + name + "/" + Instantiator::kNames[kind]).c_str(),
                                         InstantiateAlone, build, kind)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("instantiate/" + name + "/together").c_str(), InstantiateTogether,
                                     build)
            ->UseManualTime()
            ->Iterations(200)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("load/" + name).c_str(), Load, build)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Both sides of the instantiation comparison compile for real.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CheckFloorsDrawThePluginsPicture();
    AddMachineContext();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
