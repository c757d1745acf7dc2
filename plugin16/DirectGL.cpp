/*
 * Forwards four GL 1.1 calls to the system GL library unchanged; the static check keeps the
 * header's two constants equal to GL's own values.
 */
#include "DirectGL.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
#include <GL/gl.h>

static_assert(directgl::kQuads == GL_QUADS && directgl::kTexture2D == GL_TEXTURE_2D, "GL constants");

namespace directgl {

void Begin(unsigned mode)
{
    glBegin(mode);
}

void End()
{
    glEnd();
}

void Vertex2f(float x, float y)
{
    glVertex2f(x, y);
}

void BindTexture(unsigned target, unsigned texture)
{
    glBindTexture(target, texture);
}

} // namespace directgl
