/*
 * Gives the GL unit tests a real core 4.1 context and framebuffer, and records the plug-in's GL
 * calls and log output. SetUp makes the context current, binds the framebuffer and loads the
 * plug-in's entry points once per process; TearDown checks that no GL error is left pending.
 * GLCallRecorder installs a plain function as the loader's call tracer; for each traced call,
 * Trace looks up the name in kSignatures and Decode walks the va_list code by code into a GLCall.
 * The tracer and the debug sink carry no user data, so gRecorder and gCapture point at the one
 * live recorder and capture, and only one of each may exist at a time. OutputCapture stops at its
 * first read, so anything written later is not captured.
 */
#include "GLTestSupport.h"

#include "GLLoader.h"
#include "HostGL.h"
#include "Platform.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace gltest {

void GLTest::SetUp()
{
#ifndef _WIN32
    // Mesa answers a shader found in its disk cache without compiling it, and
    // so without its info log: log tests would depend on earlier runs. The
    // driver reads this when the display is first opened.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
#endif
    std::string error;
    // The context is created before anything else because the framebuffer and the entry-point load
    // both need a current context.
    context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
    ASSERT_TRUE(context) << "no core 4.1 GL context: " << error;
    framebuffer = std::make_unique<testhost::Framebuffer>(width, height);
    // A fatal assertion in SetUp stops the test before its body runs, so a test without a usable
    // target fails instead of drawing nowhere.
    ASSERT_TRUE(framebuffer->Complete()) << "the test framebuffer is incomplete";
    framebuffer->Bind();
    // glad keeps the entry points of the first load; through the EGL dispatch
    // they serve every later context of the process.
    static const int loaded = LoadGLFunctions();
    ASSERT_NE(loaded, 0) << "LoadGLFunctions failed in a core 4.1 context";
}

void GLTest::TearDown()
{
    // The context is made current again first, since a test may have released it; when creation
    // failed there is no context to query.
    if (context && context->MakeCurrent()) {
        EXPECT_EQ(testhost::GL().GetError(), static_cast<GLenum>(GL_NO_ERROR))
            << "a GL error was left pending";
    }
    // The framebuffer is released before the context, so it is destroyed while the context it
    // belongs to still exists.
    framebuffer.reset();
    context.reset();
}

GLint GetInteger(GLenum pname)
{
    // GL leaves the output untouched when a query fails, so an invalid pname reads as -1.
    GLint value = -1;
    testhost::GL().GetIntegerv(pname, &value);
    return value;
}

namespace {

// Globals, because SetGLCallTracer and SetDebugSink take plain function pointers; these route each
// callback to the single live object.
GLCallRecorder* gRecorder = nullptr;
OutputCapture* gCapture = nullptr;

// Argument codes, one a parameter (after default argument promotion):
//   i int-sized signed (GLint, GLsizei, GLboolean)   u unsigned (GLenum, GLuint)
//   z pointer-sized integer (GLsizeiptr)             o pointer used as a byte offset
//   f float (passed as double)                       s text
//   n array of GLuint names, counted by the previous integer argument
//   S array of texts, counted by the previous integer argument
//   p any other pointer (not recorded)
struct Signature
{
    const char* name;
    const char* arguments;
};

// Only names listed here are decoded; a traced call that is not listed is still recorded, by name
// alone.
const Signature kSignatures[] = {
    {"glActiveTexture", "u"},
    {"glAttachShader", "uu"},
    {"glBindBuffer", "uu"},
    {"glBindTexture", "uu"},
    {"glBindVertexArray", "u"},
    {"glBufferData", "uzpu"},
    {"glCompileShader", "u"},
    {"glCreateProgram", ""},
    {"glCreateShader", "u"},
    {"glDeleteBuffers", "in"},
    {"glDeleteProgram", "u"},
    {"glDeleteShader", "u"},
    {"glDeleteVertexArrays", "in"},
    {"glDrawArrays", "uii"},
    {"glEnableVertexAttribArray", "u"},
    {"glGenBuffers", "ip"},
    {"glGenVertexArrays", "ip"},
    {"glGetProgramInfoLog", "uipp"},
    {"glGetProgramiv", "uup"},
    {"glGetShaderInfoLog", "uipp"},
    {"glGetShaderiv", "uup"},
    {"glGetUniformLocation", "us"},
    {"glLinkProgram", "u"},
    {"glShaderSource", "uipp"},
    {"glTexParameteri", "uui"},
    {"glTransformFeedbackVaryings", "uiSu"},
    {"glUniform1f", "if"},
    {"glUniform1i", "ii"},
    {"glUniform2f", "iff"},
    {"glUniform3f", "ifff"},
    {"glUniform4f", "iffff"},
    {"glUseProgram", "u"},
    {"glVertexAttribPointer", "uiuiio"},
};

// A linear strcmp search; nullptr means the call has no signature.
const char* ArgumentsOf(const char* name)
{
    for (const Signature& signature : kSignatures) {
        if (std::strcmp(signature.name, name) == 0)
            return signature.arguments;
    }
    return nullptr;
}

// Each va_arg must read the promoted type of its argument, or every argument after it is misread.
// For example, glUniform2f with code "iff" and arguments (5, 1.5f, 2.5f) gives ints {5} and floats
// {1.5, 2.5}, and glDeleteBuffers with code "in" and (2, {3, 4}) gives ints {2, 3, 4}.
GLCall Decode(const char* name, const char* arguments, va_list args)
{
    GLCall call{name, {}, {}, {}};
    // Only i, u and z update count; an o offset does not, so an array is counted by the last true
    // integer before it.
    std::int64_t count = 0; // the last integer, for the arrays that follow one
    for (const char* code = arguments; *code != '\0'; ++code) {
        switch (*code) {
        case 'i':
            call.ints.push_back(count = va_arg(args, int));
            break;
        case 'u':
            call.ints.push_back(count = va_arg(args, unsigned int));
            break;
        case 'z':
            // GLsizeiptr is pointer-sized, so it is read as ptrdiff_t rather than int.
            call.ints.push_back(count = va_arg(args, std::ptrdiff_t));
            break;
        case 'o':
            call.ints.push_back(
                static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
            break;
        case 'f':
            // A float passed through varargs arrives as a double and is narrowed back here.
            call.floats.push_back(static_cast<float>(va_arg(args, double)));
            break;
        case 's':
            call.texts.emplace_back(va_arg(args, const char*));
            break;
        case 'n': {
            const auto* names = va_arg(args, const unsigned int*);
            // A null array adds nothing, whatever its count.
            for (std::int64_t index = 0; names != nullptr && index < count; ++index)
                call.ints.push_back(names[index]);
            break;
        }
        case 'S': {
            const auto* texts = va_arg(args, const char* const*);
            for (std::int64_t index = 0; texts != nullptr && index < count; ++index)
                call.texts.emplace_back(texts[index]);
            break;
        }
        // Any other code, p included, still consumes one pointer argument, so the arguments after
        // it stay aligned.
        default:
            va_arg(args, void*);
            break;
        }
    }
    return call;
}

} // namespace

GLCallRecorder::GLCallRecorder()
{
#ifndef QVOR_GL_TRACE
    // In a build without call tracing, the recorder would stay empty and any check for the absence
    // of calls would pass vacuously, so making a recorder there fails the test.
    ADD_FAILURE() << "this build's GL loader does not trace calls: a recording would stay empty "
                     "(declare the case with GL_CALLS_TEST_F)";
#endif
    // This is EXPECT, not ASSERT, so a second recorder is reported as a failure but still takes
    // over from the first.
    EXPECT_EQ(gRecorder, nullptr) << "one GLCallRecorder at a time";
    gRecorder = this;
    SetGLCallTracer(&GLCallRecorder::Trace);
}

GLCallRecorder::~GLCallRecorder()
{
    // The tracer is removed first; Trace also returns early when gRecorder is null, so a call that
    // arrives in between is dropped.
    SetGLCallTracer(nullptr);
    gRecorder = nullptr;
}

// The argument count passed in is not used: the number of arguments to read comes from the
// signature codes.
void GLCallRecorder::Trace(const char* name, int, va_list args)
{
    if (gRecorder == nullptr)
        return;
    const char* arguments = ArgumentsOf(name);
    gRecorder->calls.push_back(arguments != nullptr ? Decode(name, arguments, args)
                                                    : GLCall{name, {}, {}, {}});
}

std::vector<std::string> GLCallRecorder::Names() const
{
    std::vector<std::string> names;
    for (const GLCall& call : calls)
        names.push_back(call.name);
    return names;
}

// The matching calls are returned as copies, in the order they were recorded.
std::vector<GLCall> GLCallRecorder::CallsNamed(const std::string& name) const
{
    std::vector<GLCall> named;
    for (const GLCall& call : calls) {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

OutputCapture::OutputCapture()
{
    // As with the recorder, a second capture is reported but still replaces gCapture.
    EXPECT_EQ(gCapture, nullptr) << "one OutputCapture at a time";
    gCapture = this;
    platform::SetDebugSink(&OutputCapture::Sink);
    EXPECT_TRUE(standardOutput.Active()) << "standard output is not captured";
}

OutputCapture::~OutputCapture()
{
    Stop();
}

// The capturing flag makes a second call do nothing, so the accessors and the destructor can each
// call Stop.
void OutputCapture::Stop()
{
    if (!capturing)
        return;
    capturing = false;
    standardOutput.Text();
    platform::SetDebugSink(nullptr);
    gCapture = nullptr;
}

const std::string& OutputCapture::StandardOutput()
{
    Stop();
    return standardOutput.Text();
}

const std::vector<std::string>& OutputCapture::DebugWrites()
{
    Stop();
    return debugWrites;
}

std::vector<std::string> OutputCapture::DebugLines()
{
    // Reading the lines stops the capture, as every accessor does.
    const std::vector<std::string>& writes = DebugWrites();
    std::vector<std::string> lines;
    // The writes are taken in pairs, text then "\n": writes {"a", "\n", "b", "\n"} give lines
    // {"a", "b"}. A text with no newline after it is still returned, and the failure is reported.
    for (std::size_t index = 0; index < writes.size(); index += 2) {
        const bool newlineFollows = index + 1 < writes.size() && writes[index + 1] == "\n";
        EXPECT_TRUE(newlineFollows) << "debugger write " << index << " [" << writes[index]
                                    << "] is not followed by a separate \"\\n\" write";
        lines.push_back(writes[index]);
    }
    return lines;
}

// A write that arrives while no capture exists is dropped.
void OutputCapture::Sink(const char* text)
{
    if (gCapture != nullptr)
        gCapture->debugWrites.emplace_back(text);
}

} // namespace gltest
