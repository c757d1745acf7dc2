// What the two core benchmarks share: the host calls whose CPU cost they
// measure, by name, and their main. Google Benchmark runs them, or
// `--repeat=<op>:<count>` makes one call that many times and nothing else
// (for bench/callgrind.sh, which takes the difference of two counts as the
// cost of one call). Calls go through a pointer to plugMain, as a host's do.
#pragma once

#include "HostInterface.h"
#include "PluginIdentity.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace coreops {

using Entry = HostValue (*)(HostCode code, HostValue input, void* instance);

struct Host
{
    Entry entry = nullptr;
    void* instance = nullptr;
};

inline Host& TheHost()
{
    static Host host;
    return host;
}

inline HostValue Call(HostCode code, HostValue input = 0)
{
    return TheHost().entry(code, input, nullptr);
}

inline HostValue CallInstance(HostCode code, HostValue input = 0)
{
    return TheHost().entry(code, input, TheHost().instance);
}

// The records of the measured calls. The first frame has been drawn and
// parameter 3 holds 0.5 (display text "0.500000") before any is measured.
struct Records
{
    Viewport viewport{0, 0, 1920, 1080};
    TextureInfo texture{1920, 1080, 1920, 1080, 1};
    TextureInfo* inputs[1] = {&texture};
    FrameInput frame{1, inputs};
    ParamValueInput value{3, FloatBits(0.5f)};
    double time = 12.5;
};

inline Records& TheRecords()
{
    static Records records;
    return records;
}

// Makes the prototype and an instance (`prototypeCode` is the build's
// CreatePrototype code), sets the value and draws the first frame.
inline void StartInstance(Entry entry, HostCode prototypeCode)
{
    Host& host = TheHost();
    Records& records = TheRecords();
    host.entry = entry;
    Call(prototypeCode);
    const HostValue made = Call(HostCodes::CreateGLInstance, HostValueFromPointer(&records.viewport));
    if (made == kFailureWord || made == kAllOnesWord) {
        std::fprintf(stderr, "CreateGLInstance failed\n");
        std::exit(2);
    }
    host.instance = PointerFromHostValue(made);
    CallInstance(HostCodes::SetParamValue, HostValueFromPointer(&records.value));
    CallInstance(HostCodes::ProcessGLFrame, HostValueFromPointer(&records.frame));
}

struct NamedOp
{
    const char* name;
    HostValue (*op)();
};

// The index of the last parameter: a walk of the whole list, where a
// registry walks one.
inline HostValue Last()
{
    return identity::kParamCount - 1;
}

// The calls that both builds answer alike.
inline std::vector<NamedOp> SharedOps()
{
    return {
        {"ProcessGLFrame",
         [] { return CallInstance(HostCodes::ProcessGLFrame, HostValueFromPointer(&TheRecords().frame)); }},
        {"GetParamDisplayText", [] { return CallInstance(HostCodes::GetParamDisplayText, 3); }},
        {"GetInfo", [] { return Call(HostCodes::GetInfo); }},
        {"GetParamCount", [] { return Call(HostCodes::GetParamCount); }},
        {"GetParamName", [] { return Call(HostCodes::GetParamName, Last()); }},
        {"GetParamDefault", [] { return Call(HostCodes::GetParamDefault, Last()); }},
        {"GetCapability", [] { return Call(HostCodes::GetCapability, 11); }},
        {"GetExtendedInfo", [] { return Call(HostCodes::GetExtendedInfo); }},
        {"GetParamType", [] { return Call(HostCodes::GetParamType, Last()); }},
        {"GetParamElementCount", [] { return Call(HostCodes::GetParamElementCount, Last()); }},
        {"GetParamUsage", [] { return Call(HostCodes::GetParamUsage, Last()); }},
        {"GetExtraInfoText", [] { return Call(HostCodes::GetExtraInfoText); }},
        {"SetParamValue",
         [] { return CallInstance(HostCodes::SetParamValue, HostValueFromPointer(&TheRecords().value)); }},
        {"GetParamValue", [] { return CallInstance(HostCodes::GetParamValue, 3); }},
        {"SetHostTime",
         [] { return CallInstance(HostCodes::SetHostTime, HostValueFromPointer(&TheRecords().time)); }},
        {"CreateGLInstance+DestroyGLInstance",
         [] {
             const HostValue made =
                 Call(HostCodes::CreateGLInstance, HostValueFromPointer(&TheRecords().viewport));
             return TheHost().entry(HostCodes::DestroyGLInstance, 0, PointerFromHostValue(made));
         }},
    };
}

inline int Main(int argc, char** argv, const char* build, void (*setUp)(), const std::vector<NamedOp>& ops)
{
    const char* const repeatFlag = "--repeat=";
    if (argc == 2 && std::strncmp(argv[1], repeatFlag, std::strlen(repeatFlag)) == 0) {
        const std::string spec = argv[1] + std::strlen(repeatFlag);
        const std::size_t colon = spec.rfind(':');
        const std::string name = spec.substr(0, colon);
        const long count =
            colon == std::string::npos ? 0 : std::strtol(spec.c_str() + colon + 1, nullptr, 10);
        for (const NamedOp& named : ops) {
            if (name != named.name)
                continue;
            setUp();
            for (long call = 0; call < count; ++call)
                benchmark::DoNotOptimize(named.op());
            return 0;
        }
        std::fprintf(stderr, "unknown operation %s\n", name.c_str());
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--list-ops") == 0) {
        for (const NamedOp& named : ops)
            std::printf("%s\n", named.name);
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUp();
    for (const NamedOp& named : ops) {
        const auto op = named.op;
        benchmark::RegisterBenchmark((std::string("cpu/") + build + "/" + named.name).c_str(),
                                     [op](benchmark::State& state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(op());
                                     })
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace coreops
