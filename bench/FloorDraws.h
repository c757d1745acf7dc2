// The work that a frame of a plug-in cannot be cheaper than, done by the
// benchmark itself in the same context, with no plug-in:
//   Direct21  the 2.1 build's program, quad and per-frame calls, made directly;
//   Direct16  the 1.6 build's program and immediate-mode quad, made directly;
//   Blit      a framebuffer blit of the same texture into the same target.
// Each needs the context it was made in to be current.
#pragma once

#include "HostGL.h"
#include "HostRecords.h"

#include <cstdint>
#include <string>

namespace floordraw {

// Compiles and links a vertex and a fragment text; the program (its shaders
// deleted, so that they go with it), or 0 with `error` filled.
GLuint CompileAndLink(const char* vertexText, const char* fragmentText, std::string* error);

// What any instantiation must do at least: create, compile and link both
// texts, check the status, and delete it all again. False when it failed.
bool BareCompileAndLink(const char* vertexText, const char* fragmentText);

class Direct21
{
public:
    Direct21();
    ~Direct21();
    Direct21(const Direct21&) = delete;
    Direct21& operator=(const Direct21&) = delete;

    const std::string& Error() const { return error; }
    // The plug-in's frame call for call: program, six built-in uniforms by
    // name, wrap modes, input binding, maxUV, quad, binding reset.
    void Frame(const hostrec::TextureRecord& texture, const hostrec::ViewportRecord& viewport);

private:
    std::string error;
    GLuint program = 0, vertexArray = 0, vertexBuffer = 0;
    std::int32_t frameCount = 0;
};

class Direct16
{
public:
    Direct16();
    ~Direct16();
    Direct16(const Direct16&) = delete;
    Direct16& operator=(const Direct16&) = delete;

    const std::string& Error() const { return error; }
    // The plug-in's frame call for call: program, input on unit 0, one
    // GL_QUADS quad over the used part, unbinding.
    void Frame(const hostrec::TextureRecord& texture);

private:
    std::string error;
    GLuint program = 0;
};

class Blit
{
public:
    // Copies `texture` (width x height) into the framebuffer `target`.
    Blit(GLuint texture, GLuint target, int width, int height);
    ~Blit();
    Blit(const Blit&) = delete;
    Blit& operator=(const Blit&) = delete;

    void Frame();

private:
    GLuint source = 0, target;
    int width, height;
};

} // namespace floordraw
