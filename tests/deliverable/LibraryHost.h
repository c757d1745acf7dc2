// The one host of the deliverable libraries, for both builds: a library as a
// host holds it, with the instances it made; what each build answers where
// the two differ, as one table; and the fixture of the deliverable cases.
// Only the test host's portable interface is used (these cases also run as a
// Windows program under wine).
#pragma once

#include "DeliverableProtocol.h"
#include "GlContext.h"
#include "HostGL.h"
#include "Pixels.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace libhost {

using hostrec::Word;

// What differs between the two builds, as a host sees it. Everything else
// is answered alike.
struct BuildAnswers
{
    int build;       // 21 or 16
    const char* tag; // in the deliverable's name and its about text
    std::uint32_t apiMajor, apiMinor;
    testhost::Profile profile;          // the context its frames draw in
    std::uint32_t createPrototype;      // its own prototype code
    std::uint32_t otherCreatePrototype; // the other build's, not handled
    Word createFailure;                 // CreateGLInstance refused
    Word displayTextWithoutInstance;
    Word displayTextOfAbsent; // on an instance, for an absent parameter
    Word valueOfAbsent;       // likewise
    Word elementCountOfParam; // of a (float) parameter
    Word usageOfParam;
    std::size_t paramNameSize; // the bytes of a parameter name's answer
    Word glProcessingCapability;
    Word hostTimeCapability;
    Word hostTimeAnswer;                       // SetHostTime with an instance and a time
    Word nullViewportAnswer;                   // SetViewport with an instance and no record
    std::vector<std::uint32_t> unhandledCodes; // up to 42, and some far beyond

    bool Handles(std::uint32_t code) const
    {
        return std::find(unhandledCodes.begin(), unhandledCodes.end(), code) == unhandledCodes.end();
    }
    // The answer of code 35 (an element name) when there is none: null from
    // the build that handles it, the failure word from the other.
    Word NoElementName() const { return Handles(hostcode::GetParamElementName) ? 0 : hostrec::kFailure; }
};

// The table, one column per build: the 2.1 answer, then the 1.6 one.
inline BuildAnswers MakeAnswers(int build)
{
    using hostrec::kAllOnes;
    using hostrec::kFailure;
    using hostrec::kSuccess;
    const bool is21 = build == 21;
    BuildAnswers answers{};
    answers.build = build;
    answers.tag = is21 ? "ffgl21" : "ffgl16";
    answers.apiMajor = is21 ? 2 : 1;
    answers.apiMinor = is21 ? 1 : 600;
    answers.profile = is21 ? testhost::Profile::Core41 : testhost::Profile::Compatibility;
    answers.createPrototype = is21 ? hostcode::CreatePrototypeV2 : hostcode::CreatePrototype;
    answers.otherCreatePrototype = is21 ? hostcode::CreatePrototype : hostcode::CreatePrototypeV2;
    answers.createFailure = is21 ? kFailure : kAllOnes;
    answers.displayTextWithoutInstance = is21 ? kFailure : kAllOnes;
    answers.displayTextOfAbsent = is21 ? kFailure : 0;
    answers.valueOfAbsent = is21 ? kFailure : 0; // 1.6: the bits of 0.0
    // 2.1: only option and buffer parameters have elements and a usage.
    answers.elementCountOfParam = is21 ? kFailure : 1;
    answers.usageOfParam = is21 ? kFailure : 0;
    // 2.1: "Param 01" and its terminator; 1.6: the name fills its record's field.
    answers.paramNameSize = is21 ? 9 : 16;
    answers.glProcessingCapability = is21 ? 0 : 1;
    answers.hostTimeCapability = is21 ? 1 : 0;
    answers.hostTimeAnswer = is21 ? kSuccess : kFailure;
    answers.nullViewportAnswer = is21 ? kFailure : kSuccess;
    answers.unhandledCodes = {3, 11, 12, 14, 24, 25, 26, 27, 28, 29, 30, 42, 100, 0x80000000u, 0xFFFFFFFFu};
    if (is21)
        answers.unhandledCodes.push_back(hostcode::CreatePrototype);
    else
        answers.unhandledCodes.insert(answers.unhandledCodes.end(), {34, 35, 36, 37, 38, 39, 40, 41});
    return answers;
}

inline const BuildAnswers& AnswersOf(int build)
{
    static const BuildAnswers ffgl21 = MakeAnswers(21);
    static const BuildAnswers ffgl16 = MakeAnswers(16);
    return build == 21 ? ffgl21 : ffgl16;
}

inline const BuildAnswers& TargetAnswers()
{
    return AnswersOf(testhost::Target().build);
}

inline bool Is21()
{
    return testhost::Target().build == 21;
}

// A whole answer, all 64 bits.
inline std::string Hex64(Word value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

inline const char* GLErrorName(GLenum error)
{
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "another GL error";
    }
}

// One library as a host holds it: loaded, called, and closed again with
// every instance it made and its prototype destroyed.
class Library
{
public:
    explicit Library(const testhost::LibraryArgument& argument)
        : argument(argument), answers(&AnswersOf(argument.build))
    {
    }
    // The library under test.
    Library() : Library({testhost::Target().build, testhost::Target().paramCount, testhost::Target().path}) {}
    ~Library() { Close(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Loads the library and keeps it loaded for the leak report (see
    // PluginLibrary); answers false and fills `error` when it cannot.
    bool Load(std::string* error)
    {
        if (!library.Load(argument.path, error))
            return false;
        library.KeepLoadedForLeakReports();
        return true;
    }
    // Destroys the instances left and the prototype, in whatever context is
    // current, and unloads; answers whether every call answered success.
    bool Close()
    {
        bool destroyed = true;
        if (library.IsLoaded()) {
            for (void* instance : instances)
                destroyed &= Call(hostcode::DestroyGLInstance, 0, instance) == hostrec::kSuccess;
            destroyed &= Call(hostcode::DestroyPrototype) == hostrec::kSuccess;
        }
        instances.clear();
        library.Unload();
        return destroyed;
    }
    bool IsLoaded() const { return library.IsLoaded(); }
    testhost::PluginLibrary& Loaded() { return library; }
    const testhost::PluginLibrary& Loaded() const { return library; }

    Word Call(std::uint32_t code, Word input = 0, void* instance = nullptr) const
    {
        return library.Call(code, input, instance);
    }
    // A record pointer (a template, so that a literal 0 stays a plain word).
    template <typename Record>
    Word Call(std::uint32_t code, const Record* record, void* instance = nullptr) const
    {
        return library.Call(code, hostrec::FromPointer(record), instance);
    }

    // A new GL instance in the current context, destroyed by Close unless it
    // is Forget-ten; null when the library refuses it (`answer` tells how).
    void* CreateInstance(const hostrec::ViewportRecord& viewport, Word* answer = nullptr)
    {
        const Word created = Call(hostcode::CreateGLInstance, &viewport);
        if (answer != nullptr)
            *answer = created;
        if (created == answers->createFailure || created == 0)
            return nullptr;
        instances.push_back(hostrec::ToPointer<void>(created));
        return instances.back();
    }
    // The case destroyed it itself.
    void Forget(void* instance)
    {
        instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
    }
    Word DestroyInstance(void* instance)
    {
        Forget(instance);
        return Call(hostcode::DestroyGLInstance, 0, instance);
    }

    Word SetValue(void* instance, std::uint32_t index, Word value) const
    {
        const hostrec::ParamValueRecord record{index, value};
        return Call(hostcode::SetParamValue, &record, instance);
    }
    // A text answer as a string; "(null)" and "(failure word)" for those.
    static std::string Text(Word answer)
    {
        if (answer == hostrec::kFailure)
            return "(failure word)";
        const char* text = hostrec::ToPointer<const char>(answer);
        return text != nullptr ? text : "(null)";
    }
    std::string DisplayText(void* instance, std::uint32_t index) const
    {
        return Text(Call(hostcode::GetParamDisplayText, index, instance));
    }

    const BuildAnswers& Answers() const { return *answers; }
    int Build() const { return argument.build; }
    std::uint32_t N() const { return argument.paramCount; }
    const std::string& Path() const { return argument.path; }
    // The file name, after a Unix or a Windows directory.
    std::string Label() const { return argument.path.substr(argument.path.find_last_of("/\\") + 1); }

private:
    testhost::LibraryArgument argument;
    const BuildAnswers* answers;
    testhost::PluginLibrary library;
    std::vector<void*> instances;
};

// The fixture of the deliverable cases: the library under test, loaded for
// each case, a GL context of the kind its build draws in once a case asks
// for one, and the instances a case makes, destroyed after it together with
// the prototype. Every case leaves no prototype and no instance behind, so
// that the process ends without leaks.
class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(library.Load(&error)) << error;
    }
    void TearDown() override
    {
        if (context != nullptr) {
            EXPECT_TRUE(context->MakeCurrent());
        }
        EXPECT_TRUE(library.Close()) << "DestroyGLInstance or DestroyPrototype after the case";
        context.reset();
    }

    // Makes the build's context current (once). A case that needs GL fails
    // when there is none. Every instance of a case lives in the one context:
    // replacing it would leave the earlier instances' objects in a dead one.
    void UseContext()
    {
        if (context != nullptr)
            return;
        std::string error;
        context = testhost::GlContext::Create(Answers().profile, &error);
        ASSERT_NE(context, nullptr) << "no GL context: " << error;
    }

    Word Call(std::uint32_t code, Word input = 0, void* instance = nullptr) const
    {
        return library.Call(code, input, instance);
    }
    template <typename Record>
    Word Call(std::uint32_t code, const Record* record, void* instance = nullptr) const
    {
        return library.Call(code, record, instance);
    }

    // A new GL instance (in the build's context, made current first if
    // needed), destroyed after the case unless it was Forget-ten; null, with
    // a failure recorded, when the library refuses it.
    void* NewInstance(const hostrec::ViewportRecord& viewport = {0, 0, 16, 16})
    {
        UseContext();
        if (context == nullptr)
            return nullptr;
        Word answer = 0;
        void* instance = library.CreateInstance(viewport, &answer);
        EXPECT_NE(instance, nullptr) << "CreateGLInstance answered " << Hex64(answer);
        return instance;
    }
    void Forget(void* instance) { library.Forget(instance); }

    Word SetValue(void* instance, std::uint32_t index, Word value) const
    {
        return library.SetValue(instance, index, value);
    }
    std::string DisplayText(void* instance, std::uint32_t index) const
    {
        return library.DisplayText(instance, index);
    }

    // One frame with one input texture, into whatever framebuffer and
    // viewport the host has set. GL holds no error before it and none after.
    Word DrawFrame(void* instance, hostrec::TextureRecord texture) const
    {
        hostrec::TextureRecord* textures[] = {&texture};
        const hostrec::FrameRecord frame{1, textures};
        return DrawFrame(instance, frame);
    }
    Word DrawFrame(void* instance, const hostrec::FrameRecord& frame) const
    {
        const GLenum before = testhost::GL().GetError();
        EXPECT_EQ(before, static_cast<GLenum>(GL_NO_ERROR)) << "before the frame: " << GLErrorName(before);
        const Word answer = Call(hostcode::ProcessGLFrame, &frame, instance);
        const GLenum after = testhost::GL().GetError();
        EXPECT_EQ(after, static_cast<GLenum>(GL_NO_ERROR)) << "after the frame: " << GLErrorName(after);
        return answer;
    }

    // Draws the whole of `pattern` into a cleared framebuffer of its size
    // and compares every pixel with it; answers an empty text when equal.
    std::string DrawsItsInput(void* instance, const testhost::PatternTexture& pattern) const
    {
        testhost::Framebuffer target(pattern.hardwareWidth, pattern.hardwareHeight);
        if (!target.Complete())
            return "framebuffer incomplete";
        target.Clear(kBackground);
        const auto width = static_cast<std::uint32_t>(pattern.hardwareWidth);
        const auto height = static_cast<std::uint32_t>(pattern.hardwareHeight);
        const Word answer = DrawFrame(instance, {width, height, width, height, pattern.name});
        if (answer != hostrec::kSuccess)
            return "the frame answered " + Hex64(answer);
        return testhost::CompareImages(pattern.texels, target.Read(), pattern.hardwareWidth,
                                       pattern.hardwareHeight);
    }

    static std::uint32_t N() { return testhost::Target().paramCount; }
    static const BuildAnswers& Answers() { return TargetAnswers(); }

    static constexpr std::uint32_t kBackground = 0xFF00FF00u; // opaque green, drawn by no case

    std::unique_ptr<testhost::GlContext> context;
    Library library;
};

// The same with the build's context current from the start.
class HostInContext : public Host
{
protected:
    void SetUp() override
    {
        Host::SetUp();
        if (!HasFatalFailure())
            UseContext();
    }
};

// The same with one GL instance made before the case (8 x 8).
class HostWithInstance : public HostInContext
{
protected:
    void SetUp() override
    {
        HostInContext::SetUp();
        if (!HasFatalFailure())
            instance = NewInstance({0, 0, 8, 8});
        ASSERT_NE(instance, nullptr);
    }

    void* instance = nullptr;
};

} // namespace libhost
