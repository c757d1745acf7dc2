// All eight libraries loaded into one host process at once and used
// interleaved: each must keep its own record, prototype, display text and GL
// entry points, whichever other library runs between two of its calls.
//
// The cases drive every library; each case is instantiated twice and checks
// the libraries of one build only (suffix Ffgl16 or Ffgl21), so that a fault
// in one build does not hide the other's results.
#include "ExpectedTexts.h"
#include "LibraryHost.h"
#include "RecordChecks.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using hostrec::FloatBits;
using hostrec::kFailure;
using hostrec::kSuccess;
using hostrec::Word;
using libhost::IsPointer;
using namespace hostcode;

// Holds one loaded library together with the GL state that InstancesAndFramesInterleaved gives it:
// an instance, its input pattern and its target framebuffer. TearDown releases the pattern and
// target with that library's context current.
struct Plugin
{
    explicit Plugin(const testhost::LibraryArgument& argument) : library(argument) {}

    libhost::Library library;
    void* instance = nullptr;
    std::unique_ptr<testhost::PatternTexture> pattern;
    std::unique_ptr<testhost::Framebuffer> target;

    // Forwards to the library and hands back its answer word as it is; the input defaults to 0 and
    // the instance to none, as the query codes expect.
    Word Call(std::uint32_t code, Word input = 0, void* on = nullptr) const
    {
        return library.Call(code, input, on);
    }
    // Passes a pointer to a host record as the input, for codes such as SetParamValue and
    // ProcessGLFrame.
    template <typename Record> Word Call(std::uint32_t code, const Record* record, void* on) const
    {
        return library.Call(code, record, on);
    }
    int Build() const { return library.Build(); }
    std::string Label() const { return library.Label(); }
};

// The parameter is a build number, 16 or 21. Every case drives all eight libraries, but Checked
// judges only the libraries of that build.
class AllEightLibraries : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        const std::vector<testhost::LibraryArgument>& arguments = testhost::Target().libraries;
        // Exactly eight library arguments are needed. Any other count stops SetUp before anything
        // is loaded.
        ASSERT_EQ(arguments.size(), 8u) << "the eight libraries are given with --library BUILD:N:PATH";
        // Alternate the builds, so that every call is followed by one of the other build.
        std::vector<const testhost::LibraryArgument*> order;
        // Takes the i-th argument of build 21, then the i-th of build 16, for i from 0 to 3. For
        // arguments A16 B16 C16 D16 E21 F21 G21 H21 the order is E21 A16 F21 B16 G21 C16 H21 D16.
        // Within a build, `seen` counts that build's arguments so far, so the one at zero-based
        // position i is taken.
        for (size_t i = 0; i < 4; ++i) {
            for (int build : {21, 16}) {
                size_t seen = 0;
                for (const testhost::LibraryArgument& argument : arguments) {
                    if (argument.build == build && seen++ == i)
                        order.push_back(&argument);
                }
            }
        }
        // The order falls short of eight if a build has fewer than four arguments, or if an
        // argument has some other build number.
        ASSERT_EQ(order.size(), 8u) << "four libraries of each build";
        for (const testhost::LibraryArgument* argument : order) {
            plugins.emplace_back(std::make_unique<Plugin>(*argument));
            std::string error;
            // Libraries are loaded in the alternating order. An assertion failure ends SetUp with
            // only the earlier ones in `plugins`.
            ASSERT_TRUE(plugins.back()->library.Load(&error)) << error;
        }
    }

    void TearDown() override
    {
        for (auto& plugin : plugins) {
            // Only libraries that got a pattern or an instance need a context, and those exist
            // only after MakeContexts. The pattern and target are deleted in the context that made
            // them, before Close.
            if (plugin->instance != nullptr || plugin->pattern) {
                ASSERT_TRUE(ContextFor(*plugin).MakeCurrent());
                plugin->pattern.reset();
                plugin->target.reset();
            }
            // Close runs for every library, so that all eight are unloaded after each case, but
            // its result is judged only for the build under check.
            const bool closed = plugin->library.Close();
            if (Checked(*plugin)) {
                EXPECT_TRUE(closed) << plugin->Label() << ": DestroyGLInstance or DestroyPrototype";
            }
        }
    }

    // Whether the case checks this library's answers.
    bool Checked(const Plugin& plugin) const { return plugin.Build() == GetParam(); }

    // Makes one core 4.1 context and one compatibility context. Each is shared by every library
    // whose build answers name that profile.
    void MakeContexts()
    {
        std::string error;
        core = testhost::GlContext::Create(testhost::Profile::Core41, &error);
        ASSERT_TRUE(core) << error;
        compatibility = testhost::GlContext::Create(testhost::Profile::Compatibility, &error);
        ASSERT_TRUE(compatibility) << error;
    }
    // Called only after MakeContexts: before that, both pointers are empty.
    testhost::GlContext& ContextFor(const Plugin& plugin)
    {
        return plugin.library.Answers().profile == testhost::Profile::Core41 ? *core : *compatibility;
    }

    std::vector<std::unique_ptr<Plugin>> plugins;
    std::unique_ptr<testhost::GlContext> core, compatibility;
};

// All eight records are fetched before any is checked. A library whose record lives in storage
// shared with another would therefore show the same word, or the contents written by the later
// call.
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
        // Each record is compared against the other seven, those of the other build included.
        for (size_t j = 0; j < records.size(); ++j)
            EXPECT_TRUE(i == j || records[j] != records[i])
                << "shares its record with " << plugins[j]->Label();
        libhost::ExpectRecord(plugin.library, records[i]);
    }
}

// The prototype and count answers are gathered for all eight libraries first, and judged only at
// the end.
TEST_P(AllEightLibraries, ParameterQueriesInterleaved)
{
    // Each library answers only its own interface's prototype code.
    std::vector<Word> ownPrototype, otherPrototype, counts;
    for (auto& plugin : plugins) {
        const libhost::BuildAnswers& answers = plugin->library.Answers();
        ownPrototype.push_back(plugin->Call(answers.createPrototype));
        otherPrototype.push_back(plugin->Call(answers.otherCreatePrototype));
        counts.push_back(plugin->Call(GetParamCount));
    }
    // For each index, all eight libraries are asked in turn, so each library's answer comes right
    // after calls into the others. Index 16 lies past the range of any library with N at most 16.
    for (std::uint32_t index = 0; index <= 16; ++index) {
        for (size_t i = 0; i < plugins.size(); ++i) {
            const Plugin& plugin = *plugins[i];
            // The three queries go to unchecked libraries too, so the order of calls is the same
            // in both instantiations.
            const Word name = plugin.Call(GetParamName, index);
            const Word defaultValue = plugin.Call(GetParamDefault, index);
            const Word type = plugin.Call(GetParamType, index);
            if (!Checked(plugin))
                continue;
            SCOPED_TRACE(plugin.Label() + ", index " + std::to_string(index));
            // An index at or past N must give a null name and a failure for both the default and
            // the type.
            if (index >= plugin.library.N()) {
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
            // Names are numbered from 1: index 0 must read ExpectedParamName(1).
            EXPECT_STREQ(hostrec::ToPointer<const char>(name),
                         testhost::ExpectedParamName(index + 1).c_str());
        }
    }
    for (size_t i = 0; i < plugins.size(); ++i) {
        if (!Checked(*plugins[i]))
            continue;
        SCOPED_TRACE(plugins[i]->Label());
        // A library accepts only its own interface's prototype code and refuses the other one.
        EXPECT_EQ(ownPrototype[i], kSuccess);
        EXPECT_EQ(otherPrototype[i], kFailure);
        EXPECT_EQ(counts[i], Word{plugins[i]->library.N()});
    }
}

TEST_P(AllEightLibraries, InstancesAndFramesInterleaved)
{
    MakeContexts();
    constexpr int kWidth = 40, kHeight = 30;
    for (size_t i = 0; i < plugins.size(); ++i) {
        Plugin& plugin = *plugins[i];
        SCOPED_TRACE(plugin.Label());
        // The context is made current before the pattern, target and instance are made, so that
        // they belong to the context this library will use again in every round.
        ASSERT_TRUE(ContextFor(plugin).MakeCurrent());
        // Seed 100 + i gives each library its own pattern. A frame drawn from another library's
        // texture then fails the comparison.
        plugin.pattern =
            std::make_unique<testhost::PatternTexture>(64, 32, 100 + static_cast<std::uint32_t>(i));
        plugin.target = std::make_unique<testhost::Framebuffer>(kWidth, kHeight);
        const hostrec::ViewportRecord viewport{0, 0, kWidth, kHeight};
        Word answer = 0;
        plugin.instance = plugin.library.CreateInstance(viewport, &answer);
        if (Checked(plugin)) {
            EXPECT_NE(plugin.instance, nullptr) << "CreateGLInstance answered " << answer;
        }
        if (plugin.instance != nullptr) {
            // Parameter 0 of library i gets 0.5 + i, for example 3.5 for the fourth library, so a
            // value stored in another library's record shows.
            const hostrec::ParamValueRecord value{0, FloatBits(0.5f + static_cast<float>(i))};
            const Word set = plugin.Call(SetParamValue, &value, plugin.instance);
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
            // Cleared before each frame, so pixels left over from the previous round cannot pass
            // as this frame's output.
            plugin.target->Clear(0xFF00FF00u);
            hostrec::TextureRecord texture{kWidth, kHeight, 64, 32, plugin.pattern->name};
            hostrec::TextureRecord* textures[] = {&texture};
            const hostrec::FrameRecord frame{1, textures};
            plugin.target->Bind();
            const Word result = plugin.Call(ProcessGLFrame, &frame, plugin.instance);
            // Read straight after the frame, before any other library draws.
            const std::vector<std::uint32_t> observed = plugin.target->Read();
            // The display text word is only saved here and compared after all eight have run this
            // round, so text overwritten by a later library is caught.
            texts[i] = plugin.Call(GetParamDisplayText, 0, plugin.instance);
            if (!Checked(plugin))
                continue;
            SCOPED_TRACE(plugin.Label() + ", round " + std::to_string(round));
            EXPECT_EQ(result, kSuccess);
            // The expected image is the top-left 40×30 texels of the 64×32 pattern, one texel to
            // one pixel.
            std::vector<std::uint32_t> expected;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    expected.push_back(plugin.pattern->Texel(x, y));
            const std::string report = testhost::CompareImages(expected, observed, kWidth, kHeight);
            EXPECT_TRUE(report.empty()) << report;
            // The value set before the rounds must survive every frame and every other library's
            // calls.
            EXPECT_EQ(plugin.Call(GetParamValue, 0, plugin.instance),
                      Word{FloatBits(0.5f + static_cast<float>(i))});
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
            // "%f" prints six decimals, so library 2 must show "2.500000".
            std::snprintf(expected, sizeof expected, "%f", 0.5 + static_cast<double>(i));
            EXPECT_STREQ(hostrec::ToPointer<const char>(texts[i]), expected);
        }
    }
}

// Names the two instantiations Ffgl16 and Ffgl21 after the build each one checks.
INSTANTIATE_TEST_SUITE_P(Checks, AllEightLibraries, ::testing::Values(16, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Ffgl" + std::to_string(info.param);
                         });

} // namespace

int main(int argc, char** argv)
{
    return testhost::RunTests(argc, argv, testhost::Needs::Libraries);
}
