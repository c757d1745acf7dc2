// What the release deliverables cost in a real (headless, llvmpipe) context,
// each beside the floor of the same work done without it:
//   frame/<build>/{plugin,direct,blit}/<width>x<height>
//       one ProcessGLFrame of the 16-parameter library; the same program,
//       quad and per-frame calls made directly; a blit of the same texture.
//       Every iteration ends with glFinish, so the driver's deferred work
//       counts. Real time: llvmpipe renders on threads of its own.
//   instantiate/<build>/{plugin,bare}
//       CreateGLInstance and DestroyGLInstance; a bare compile, link and
//       delete of the same two texts.
//   load/<build>
//       dlopen, GetInfo, GetParamCount, DestroyPrototype, dlclose of the
//       4-parameter library (a library the other cases never keep loaded).
// bench/run.sh runs it with repetitions and random interleaving; the ratios
// are taken between medians by bench/report.py.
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

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

constexpr int kWarmUpFrames = 3; // the driver compiles its shader variants on first use

void FramePlugin(benchmark::State& state, const Build& build, const Resolution& size)
{
    Scene& scene = SceneFor(build.profile, size);
    const Instance instance(build, scene.viewport);
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        instance.Frame(scene.frame);
    GL().Finish();
    bool drawn = true;
    for (auto _ : state) {
        drawn = instance.Frame(scene.frame) && drawn;
        GL().Finish();
    }
    if (!drawn)
        state.SkipWithError("a frame failed");
}

void FrameDirect(benchmark::State& state, const Build& build, const Resolution& size)
{
    Scene& scene = SceneFor(build.profile, size);
    if (build.profile == Profile::Core41) {
        floordraw::Direct21 direct;
        if (!direct.Error().empty())
            Fail(direct.Error());
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            direct.Frame(scene.texture, scene.viewport);
        GL().Finish();
        for (auto _ : state) {
            direct.Frame(scene.texture, scene.viewport);
            GL().Finish();
        }
    } else {
        floordraw::Direct16 direct;
        if (!direct.Error().empty())
            Fail(direct.Error());
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            direct.Frame(scene.texture);
        GL().Finish();
        for (auto _ : state) {
            direct.Frame(scene.texture);
            GL().Finish();
        }
    }
}

void FrameBlit(benchmark::State& state, const Build& build, const Resolution& size)
{
    Scene& scene = SceneFor(build.profile, size);
    floordraw::Blit blit(scene.input.name, scene.target.Name(), size.width, size.height);
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        blit.Frame();
    GL().Finish();
    for (auto _ : state) {
        blit.Frame();
        GL().Finish();
    }
}

void InstantiatePlugin(benchmark::State& state, const Build& build)
{
    Scene& scene = SceneFor(build.profile, kResolutions[0]);
    const testhost::PluginLibrary& library = LibraryFor(build);
    {
        const Instance first(build, scene.viewport);
    } // the one-time entry-point load, the prototype
    for (auto _ : state) {
        const hostrec::Word made = library.Call(hostcode::CreateGLInstance, &scene.viewport);
        library.Call(hostcode::DestroyGLInstance, hostrec::Word{0},
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(made)));
        GL().Finish();
    }
}

void InstantiateBare(benchmark::State& state, const Build& build)
{
    SceneFor(build.profile, kResolutions[0]);
    const bool core = build.profile == Profile::Core41;
    const std::string fragment21 =
        std::string(benchtext::kFragmentHeader21) + benchtext::kHeaderAddition21 + benchtext::kEffectLine21;
    const char* vertex = core ? benchtext::kVertex21 : benchtext::kVertex16;
    const char* fragment = core ? fragment21.c_str() : benchtext::kFragment16;
    bool linked = true;
    for (auto _ : state) {
        linked = floordraw::BareCompileAndLink(vertex, fragment) && linked;
        GL().Finish();
    }
    if (!linked)
        state.SkipWithError("the texts did not link");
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
        const int width = kResolutions[0].width, height = kResolutions[0].height;
        scene.target.Clear(0);
        {
            const Instance instance(build, scene.viewport);
            if (!instance.Frame(scene.frame))
                Fail(std::string(build.name) + ": the check frame failed");
        }
        const auto drawn = scene.target.Read();
        scene.target.Clear(0);
        if (build.profile == Profile::Core41) {
            floordraw::Direct21 direct;
            direct.Frame(scene.texture, scene.viewport);
        } else {
            floordraw::Direct16 direct;
            direct.Frame(scene.texture);
        }
        const std::string directDiffers = testhost::CompareImages(drawn, scene.target.Read(), width, height);
        scene.target.Clear(0);
        {
            floordraw::Blit blit(scene.input.name, scene.target.Name(), width, height);
            blit.Frame();
        }
        const std::string blitDiffers = testhost::CompareImages(drawn, scene.target.Read(), width, height);
        if (!directDiffers.empty() || !blitDiffers.empty())
            Fail(std::string(build.name) + ": a floor draws another picture: " + directDiffers + blitDiffers);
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
            benchmark::RegisterBenchmark(("frame/" + name + "/plugin" + suffix).c_str(), FramePlugin, build,
                                         size)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("frame/" + name + "/direct" + suffix).c_str(), FrameDirect, build,
                                         size)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("frame/" + name + "/blit" + suffix).c_str(), FrameBlit, build, size)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("instantiate/" + name + "/plugin").c_str(), InstantiatePlugin, build)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("instantiate/" + name + "/bare").c_str(), InstantiateBare, build)
            ->UseRealTime()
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
