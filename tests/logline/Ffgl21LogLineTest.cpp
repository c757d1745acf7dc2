// The 2.1 build's log lines, seen from outside the library: a driver that
// refuses the build's shaders makes CreateGLInstance fail, and what the
// driver said comes out on standard output as lines.
//
// The refusal is real: the test's environment (set by CTest) gives Mesa a
// 4.1 core context whose GLSL stops at 3.30, so the "#version 410 core"
// vertex stage does not compile. This runs only in that environment, never
// in the ordinary deliverable runs. On Windows the runner also checks the
// debugger output channel: the failure text, then "\n" as a string of its own.
#include "GlContext.h"
#include "HostCodes.h"
#include "HostGL.h"
#include "HostRecords.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define QVOR_DUP _dup
#define QVOR_DUP2 _dup2
#define QVOR_CLOSE _close
#define QVOR_FILENO _fileno
#define QVOR_GETPID _getpid
#else
#include <unistd.h>
#define QVOR_DUP dup
#define QVOR_DUP2 dup2
#define QVOR_CLOSE close
#define QVOR_FILENO fileno
#define QVOR_GETPID getpid
#endif

namespace {

// Sends standard output (the file descriptor, which the library's stream
// ends in whichever runtime copy it links) to a file until Text().
class StdoutCapture
{
public:
    StdoutCapture()
        : path(std::filesystem::temp_directory_path() /
               ("qvor-logline-" + std::to_string(QVOR_GETPID()) + ".txt"))
    {
        std::cout.flush();
        std::fflush(stdout);
        file = std::fopen(path.string().c_str(), "wb");
        if (file == nullptr)
            return;
        saved = QVOR_DUP(QVOR_FILENO(stdout));
        if (saved < 0 || QVOR_DUP2(QVOR_FILENO(file), QVOR_FILENO(stdout)) < 0)
            Restore();
    }
    ~StdoutCapture()
    {
        Restore();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    bool Active() const { return saved >= 0; }

    // Everything written since construction; standard output is restored.
    std::string Text()
    {
        Restore();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void Restore()
    {
        std::cout.flush();
        std::fflush(stdout);
        if (saved >= 0) {
            QVOR_DUP2(saved, QVOR_FILENO(stdout));
            QVOR_CLOSE(saved);
            saved = -1;
        }
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }

    std::filesystem::path path;
    std::FILE* file = nullptr;
    int saved = -1;
};

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Ffgl21LogLine, ARefusedVertexStageFailsTheInstanceAndIsLoggedLineByLine)
{
    std::string error;
    const auto context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_TRUE(context) << error;
    const auto* glsl = reinterpret_cast<const char*>(testhost::GL().GetString(GL_SHADING_LANGUAGE_VERSION));
    ASSERT_NE(glsl, nullptr);
    ASSERT_LT(std::atof(glsl), 4.1) << "GLSL " << glsl
                                    << ": this case needs a driver that refuses \"#version 410 core\" (Mesa: "
                                       "MESA_GL_VERSION_OVERRIDE=4.1 MESA_GLSL_VERSION_OVERRIDE=330)";

    testhost::PluginLibrary library;
    ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    const hostrec::ViewportRecord viewport{0, 0, 16, 16};
    StdoutCapture capture;
    ASSERT_TRUE(capture.Active()) << "standard output cannot be captured";
    const hostrec::Word answer = library.Call(hostcode::CreateGLInstance, &viewport);
    const std::string output = capture.Text();
    EXPECT_EQ(answer, hostrec::kFailure) << "CreateGLInstance";
    if (answer != hostrec::kFailure && answer != 0)
        library.Call(hostcode::DestroyGLInstance, hostrec::Word{0}, hostrec::ToPointer<void>(answer));

    // The driver's log as one line, then the failure as one line; the
    // fragment stage and the link never ran.
    const std::string logStart = "Vertex shader log: ";
    const std::string failure = "Vertex shader compilation FAILED\n";
    EXPECT_TRUE(StartsWith(output, logStart)) << "standard output:\n" << output;
    EXPECT_TRUE(EndsWith(output, "\n" + failure)) << "standard output:\n" << output;
    EXPECT_GT(output.size(), logStart.size() + 1 + failure.size()) << "the driver's log is missing:\n"
                                                                   << output;
    EXPECT_EQ(output.find("Fragment"), std::string::npos) << output;
    EXPECT_EQ(output.find("Program link"), std::string::npos) << output;

    EXPECT_EQ(library.Call(hostcode::DestroyPrototype), hostrec::kSuccess);
}

} // namespace
