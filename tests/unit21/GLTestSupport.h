// Support for unit tests that drive the plug-in's own GL code.
//
//   GLTest            fixture: a current core 4.1 context, an FBO bound as
//                     the target, and the plug-in's entry points loaded.
//   GLCallRecorder    records the GL calls that the plug-in makes (not the
//                     test host's own), with their decoded arguments.
//   OutputCapture     captures standard output and the debugger channel.
//
// Read GL state back through the host's own table, testhost::GL(): those
// calls bypass the plug-in's loader and so never show up in a recording.
#pragma once

#include "GlContext.h"
#include "Pixels.h"
#include "StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gltest {

// Each test gets a fresh context, current on this thread, and a width x height
// RGBA8 framebuffer bound with the viewport set to its size. The plug-in's
// entry points are loaded once per process. Mesa's shader cache is off, so
// every compile produces its driver log. A test FAILS (never skips) when
// there is no context, no complete framebuffer or no entry-point load. After
// the test body, a GL error left pending is reported as a failure; a test that
// provokes one on purpose reads it with testhost::GL().GetError().
class GLTest : public ::testing::Test
{
protected:
    explicit GLTest(int width = 16, int height = 16) : width(width), height(height) {}

    void SetUp() override;
    void TearDown() override;

    const int width, height;
    std::unique_ptr<testhost::GlContext> context;
    std::unique_ptr<testhost::Framebuffer> framebuffer;
};

// One integer of GL state, read through the host's table.
GLint GetInteger(GLenum pname);

// One recorded GL call. Arguments are sorted by kind, each list in argument
// order. Only the entry points that the 2.1 build calls are decoded (see
// GLTestSupport.cpp); any other call is recorded by name alone.
struct GLCall
{
    std::string name;
    // Integers, enums, booleans, GL names, sizes, byte offsets, and the names
    // in an array that the call reads (glDeleteBuffers, glDeleteVertexArrays).
    std::vector<std::int64_t> ints;
    std::vector<float> floats;
    // Texts the call reads (glGetUniformLocation, glTransformFeedbackVaryings).
    std::vector<std::string> texts;
};

// Records every GL call the plug-in makes while it exists; one at a time.
// Calls are seen before GL runs them, so values that GL writes back (new
// names, query results) are not in the record. Only a build whose loader was
// generated with call tracing (QVOR_GL_TRACE, the debug preset) sees the
// calls; elsewhere making a recorder fails the test, since an empty record
// would prove nothing.
class GLCallRecorder
{
public:
    GLCallRecorder();
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    const std::vector<GLCall>& Calls() const { return calls; }
    std::vector<std::string> Names() const;
    std::vector<GLCall> CallsNamed(const std::string& name) const;
    void Clear() { calls.clear(); }

private:
    static void Trace(const char* name, int argCount, va_list args);
    std::vector<GLCall> calls;
};

// A case that reads a GLCallRecorder is declared with GL_CALLS_TEST_F in
// place of TEST_F. Where the loader traces, it is that test; elsewhere its
// body is still compiled, but no test is registered for it.
#ifdef QVOR_GL_TRACE
#define GL_CALLS_TEST_F(fixture, name) TEST_F(fixture, name)
#else
#define GL_CALLS_TEST_F(fixture, name)                                                                       \
    class fixture##_##name##_Untraced : public fixture                                                       \
    {                                                                                                        \
        [[maybe_unused]] void TestBody() override;                                                           \
    };                                                                                                       \
    void fixture##_##name##_Untraced::TestBody()
#endif

// Captures standard output (through the test host's capture) and every write
// to the debugger channel while it exists; one at a time.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Stops capturing (idempotent); both accessors stop first.
    void Stop();
    const std::string& StandardOutput();
    // Each write to the debugger channel as its own entry, in order.
    const std::vector<std::string>& DebugWrites();
    // The texts of the lines written to the debugger channel. A log line
    // arrives there as two writes, its text and then "\n"; any other shape is
    // reported as a test failure.
    std::vector<std::string> DebugLines();

private:
    static void Sink(const char* text);
    bool capturing = true;
    testhost::StdoutCapture standardOutput;
    std::vector<std::string> debugWrites;
};

} // namespace gltest
