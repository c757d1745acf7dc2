// The screen quad that every frame is drawn with, and the end-of-frame reset
// of the GL bindings that the plug-in touches.
#pragma once

#include <cstdint>

// One vertex of the quad: texture coordinate, then clip-space position.
struct QuadVertex
{
    float u, v;
    float x, y, z;
};

// Two clockwise triangles over the whole of clip space; texture coordinate
// (0, 0) at the bottom-left corner, (1, 1) at the top-right.
extern const QuadVertex gQuadVertices[6];

// Owns a vertex array and the array buffer of its six vertices. Attribute 0
// is the position (x, y, z), attribute 1 the texture coordinate (u, v).
// Destruction makes no GL call: the owner runs FreeQuad first, in the context
// the quad was built in. Not copyable, so that no name has two owners.
class QuadMesh
{
public:
    QuadMesh() = default;
    QuadMesh(const QuadMesh&) = delete;
    QuadMesh& operator=(const QuadMesh&) = delete;

    // Creates and fills both objects, leaving them bound. False, with nothing
    // left behind, when GL gives no name for either. Called on an unbuilt quad.
    bool BuildQuad();
    // Draws both triangles when the quad is built; otherwise makes no GL call.
    // The vertex array stays bound.
    void DrawQuad() const;
    // Deletes both objects and zeroes the names; harmless when unbuilt.
    void FreeQuad();

    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
};

// Unbinds the vertex array, the 2D texture of the active unit, the program and
// the array buffer, and makes texture unit 0 active.
void ResetGLBindings();
