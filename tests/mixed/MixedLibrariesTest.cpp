// All eight libraries loaded into one host process at once and used
// interleaved: each must keep its own record, prototype, display text and GL
// entry points, whichever other library runs between two of its calls.
//
// The cases drive every library; each case is instantiated twice and checks
// the libraries of one build only (suffix Ffgl16 or Ffgl21), so that a fault
// in one build does not hide the other's results.
#include "GlContext.h"
#include "HostCodes.h"
#include "HostGL.h"
#include "HostRecords.h"
#include "Pixels.h"
#include "PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using hostrec::kAllOnes;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;

struct LibraryArgument
{
    int build;
    std::uint32_t paramCount;
    std::string path;
};
std::vector<LibraryArgument> gArguments;

using namespace hostcode;

std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A wrong answer must fail the case, not crash the host reading through it.
bool IsPointer(Word answer)
{
    return answer != 0 && answer != kFailure && answer != kAllOnes;
}

std::string TwoDigits(std::uint32_t n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02u", n);
    return text;
}

struct Plugin
{
    LibraryArgument argument;
    testhost::PluginLibrary library;
    void* instance = nullptr;
    std::unique_ptr<testhost::PatternTexture> pattern;
    std::unique_ptr<testhost::Framebuffer> target;

    Word Call(std::uint32_t code, Word input = 0, void* on = nullptr) const
    {
        return library.Call(code, input, on);
    }
    Word CallWith(std::uint32_t code, const void* record, void* on) const
    {
        return library.Call(code, record, on);
    }
    // The file name, after a Unix or a Windows directory.
    std::string Label() const { return argument.path.substr(argument.path.find_last_of("/\\") + 1); }
};

class AllEightLibraries : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(gArguments.size(), 8u) << "the eight libraries are given with --library BUILD:N:PATH";
        // Alternate the builds, so that every call is followed by one of the other build.
        std::vector<const LibraryArgument*> order;
        for (size_t i = 0; i < 4; ++i) {
            for (int build : {21, 16}) {
                size_t seen = 0;
                for (const LibraryArgument& argument : gArguments) {
                    if (argument.build == build && seen++ == i)
                        order.push_back(&argument);
                }
            }
        }
        ASSERT_EQ(order.size(), 8u) << "four libraries of each build";
        for (const LibraryArgument* argument : order) {
            plugins.emplace_back(std::make_unique<Plugin>());
            plugins.back()->argument = *argument;
            std::string error;
            ASSERT_TRUE(plugins.back()->library.Load(argument->path, &error)) << error;
        }
    }

    void TearDown() override
    {
        for (auto& plugin : plugins) {
            if (plugin->instance != nullptr || plugin->pattern) {
                ASSERT_TRUE(ContextFor(*plugin).MakeCurrent());
                if (plugin->instance != nullptr)
                    plugin->Call(DestroyGLInstance, 0, plugin->instance);
                plugin->pattern.reset();
                plugin->target.reset();
            }
            if (plugin->library.IsLoaded())
                plugin->Call(DestroyPrototype);
        }
    }

    // Whether the case checks this library's answers.
    bool Checked(const Plugin& plugin) const { return plugin.argument.build == GetParam(); }

    void MakeContexts()
    {
        std::string error;
        core = testhost::GlContext::Create(testhost::Profile::Core41, &error);
        ASSERT_TRUE(core) << error;
        compatibility = testhost::GlContext::Create(testhost::Profile::Compatibility, &error);
        ASSERT_TRUE(compatibility) << error;
    }
    testhost::GlContext& ContextFor(const Plugin& plugin)
    {
        return plugin.argument.build == 21 ? *core : *compatibility;
    }

    std::vector<std::unique_ptr<Plugin>> plugins;
    std::unique_ptr<testhost::GlContext> core, compatibility;
};

TEST_P(AllEightLibraries, EachAnswersWithItsOwnRecord)
{
    std::vector<Word> records;
    for (auto& plugin : plugins)
        records.push_back(plugin->Call(GetInfo));
    for (size_t i = 0; i < plugins.size(); ++i) {
        const Plugin& plugin = *plugins[i];
        if (!Checked(plugin))
            continue;
        SCOPED_TRACE(plugin.Label());
        const Word info = records[i];
        EXPECT_TRUE(IsPointer(info)) << "GetInfo answered " << info;
        if (!IsPointer(info))
            continue;
        for (size_t j = 0; j < records.size(); ++j)
            EXPECT_TRUE(i == j || records[j] != info) << "shares its record with " << plugins[j]->Label();
        const auto* block = hostrec::ToPointer<const hostrec::InfoBlock>(info);
        const bool is16 = plugin.argument.build == 16;
        EXPECT_EQ(block->apiMajor, is16 ? 1u : 2u);
        EXPECT_EQ(block->apiMinor, is16 ? 600u : 1u);
        const std::string n = TwoDigits(plugin.argument.paramCount);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->id), 4), "_K" + n);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->name), 16),
                  "_Knobscatter" + n + std::string(2, '\0'));
        const Word extendedWord = plugin.Call(GetExtendedInfo);
        EXPECT_EQ(extendedWord, info + 32);
        if (extendedWord != info + 32)
            continue;
        const auto* extended = hostrec::ToPointer<const hostrec::ExtendedInfoBlock>(extendedWord);
        EXPECT_STREQ(
            extended->description,
            ("Dummy plugin with " + std::to_string(plugin.argument.paramCount) + " parameters").c_str());
        const std::string tag = is16 ? "v2.1 (ffgl16-x64) by Tarnwick (" : "v2.1 (ffgl21-x64) by Tarnwick (";
        EXPECT_EQ(std::string(extended->about).rfind(tag, 0), 0u) << extended->about;
    }
}

TEST_P(AllEightLibraries, ParameterQueriesInterleaved)
{
    // Each library answers only its own interface's prototype code.
    std::vector<Word> ownPrototype, otherPrototype, counts;
    for (auto& plugin : plugins) {
        const bool is16 = plugin->argument.build == 16;
        ownPrototype.push_back(plugin->Call(is16 ? CreatePrototype : CreatePrototypeV2));
        otherPrototype.push_back(plugin->Call(is16 ? CreatePrototypeV2 : CreatePrototype));
        counts.push_back(plugin->Call(GetParamCount));
    }
    for (std::uint32_t index = 0; index <= 16; ++index) {
        for (size_t i = 0; i < plugins.size(); ++i) {
            const Plugin& plugin = *plugins[i];
            const Word name = plugin.Call(GetParamName, index);
            const Word defaultValue = plugin.Call(GetParamDefault, index);
            const Word type = plugin.Call(GetParamType, index);
            if (!Checked(plugin))
                continue;
            SCOPED_TRACE(plugin.Label() + ", index " + std::to_string(index));
            if (index >= plugin.argument.paramCount) {
                EXPECT_EQ(name, 0u);
                EXPECT_EQ(defaultValue, kFailure);
                EXPECT_EQ(type, kFailure);
                continue;
            }
            EXPECT_EQ(defaultValue, 0u);
            EXPECT_EQ(type, Word{10});
            EXPECT_TRUE(IsPointer(name)) << "GetParamName answered " << name;
            if (!IsPointer(name))
                continue;
            EXPECT_EQ(std::string(hostrec::ToPointer<const char>(name), 8), "Param " + TwoDigits(index + 1));
            EXPECT_EQ(hostrec::ToPointer<const char>(name)[8], '\0');
        }
    }
    for (size_t i = 0; i < plugins.size(); ++i) {
        if (!Checked(*plugins[i]))
            continue;
        SCOPED_TRACE(plugins[i]->Label());
        EXPECT_EQ(ownPrototype[i], kSuccess);
        EXPECT_EQ(otherPrototype[i], kFailure);
        EXPECT_EQ(counts[i], Word{plugins[i]->argument.paramCount});
    }
}

TEST_P(AllEightLibraries, InstancesAndFramesInterleaved)
{
    MakeContexts();
    constexpr int kWidth = 40, kHeight = 30;
    for (size_t i = 0; i < plugins.size(); ++i) {
        Plugin& plugin = *plugins[i];
        SCOPED_TRACE(plugin.Label());
        ASSERT_TRUE(ContextFor(plugin).MakeCurrent());
        plugin.pattern =
            std::make_unique<testhost::PatternTexture>(64, 32, 100 + static_cast<std::uint32_t>(i));
        plugin.target = std::make_unique<testhost::Framebuffer>(kWidth, kHeight);
        const hostrec::ViewportRecord viewport{0, 0, kWidth, kHeight};
        const Word answer = plugin.CallWith(CreateGLInstance, &viewport, nullptr);
        if (IsPointer(answer))
            plugin.instance = hostrec::ToPointer<void>(answer);
        if (Checked(plugin)) {
            EXPECT_NE(plugin.instance, nullptr) << "CreateGLInstance answered " << answer;
        }
        if (plugin.instance != nullptr) {
            const hostrec::ParamValueRecord value{0, Bits(0.5f + static_cast<float>(i))};
            const Word set = plugin.CallWith(SetParamValue, &value, plugin.instance);
            if (Checked(plugin)) {
                EXPECT_EQ(set, kSuccess);
            }
        }
    }

    for (int round = 0; round < 3; ++round) {
        std::vector<Word> texts(plugins.size());
        for (size_t i = 0; i < plugins.size(); ++i) {
            Plugin& plugin = *plugins[i];
            if (plugin.instance == nullptr)
                continue;
            ASSERT_TRUE(ContextFor(plugin).MakeCurrent());
            plugin.target->Clear(0xFF00FF00u);
            hostrec::TextureRecord texture{kWidth, kHeight, 64, 32, plugin.pattern->name};
            hostrec::TextureRecord* textures[] = {&texture};
            const hostrec::FrameRecord frame{1, textures};
            plugin.target->Bind();
            const Word result = plugin.CallWith(ProcessGLFrame, &frame, plugin.instance);
            const std::vector<std::uint32_t> observed = plugin.target->Read();
            texts[i] = plugin.Call(GetParamDisplayText, 0, plugin.instance);
            if (!Checked(plugin))
                continue;
            SCOPED_TRACE(plugin.Label() + ", round " + std::to_string(round));
            EXPECT_EQ(result, kSuccess);
            std::vector<std::uint32_t> expected;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    expected.push_back(plugin.pattern->Texel(x, y));
            const std::string report = testhost::CompareImages(expected, observed, kWidth, kHeight);
            EXPECT_TRUE(report.empty()) << report;
            EXPECT_EQ(plugin.Call(GetParamValue, 0, plugin.instance),
                      Word{Bits(0.5f + static_cast<float>(i))});
        }
        // Every library formats into its own display text, which the others leave alone.
        for (size_t i = 0; i < plugins.size(); ++i) {
            const Plugin& plugin = *plugins[i];
            if (!Checked(plugin) || plugin.instance == nullptr)
                continue;
            SCOPED_TRACE(plugin.Label());
            EXPECT_TRUE(IsPointer(texts[i])) << "GetParamDisplayText answered " << texts[i];
            if (!IsPointer(texts[i]))
                continue;
            char expected[32];
            std::snprintf(expected, sizeof expected, "%f", 0.5 + static_cast<double>(i));
            EXPECT_STREQ(hostrec::ToPointer<const char>(texts[i]), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, AllEightLibraries, ::testing::Values(16, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Ffgl" + std::to_string(info.param);
                         });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--library") != 0)
            continue;
        // BUILD:N:PATH
        const std::string value = argv[++i];
        const auto first = value.find(':');
        const auto second = value.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            std::fprintf(stderr, "--library takes BUILD:N:PATH, not %s\n", value.c_str());
            return 2;
        }
        gArguments.push_back({std::atoi(value.substr(0, first).c_str()),
                              static_cast<std::uint32_t>(std::strtoul(
                                  value.substr(first + 1, second - first - 1).c_str(), nullptr, 10)),
                              value.substr(second + 1)});
    }
    return RUN_ALL_TESTS();
}
