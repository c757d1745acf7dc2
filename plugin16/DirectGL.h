// The four GL 1.1 calls that the FFGL 1.6 build makes directly on the system
// GL library. They live in a unit of their own: glad's header, which the
// rest of the build includes, renames every GL function.
#pragma once

namespace directgl {

constexpr unsigned kQuads = 0x0007;     // GL_QUADS
constexpr unsigned kTexture2D = 0x0DE1; // GL_TEXTURE_2D

void Begin(unsigned mode);
void End();
void Vertex2f(float x, float y);
void BindTexture(unsigned target, unsigned texture);

} // namespace directgl
