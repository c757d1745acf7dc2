/*
 * Uploads the six fixed vertices into one vertex array and buffer, draws them as two triangles,
 * and frees both names; ResetGLBindings undoes the bindings that drawing leaves behind.
 */
#include "QuadMesh.h"

#include <glad/gl.h>

#include <cstddef>
#include <cstdint>

const QuadVertex gQuadVertices[6] = {
    {0.0f, 1.0f, -1.0f, 1.0f, 0.0f},  // top-left
    {1.0f, 1.0f, 1.0f, 1.0f, 0.0f},   // top-right
    {0.0f, 0.0f, -1.0f, -1.0f, 0.0f}, // bottom-left
    {0.0f, 0.0f, -1.0f, -1.0f, 0.0f}, // bottom-left
    {1.0f, 1.0f, 1.0f, 1.0f, 0.0f},   // top-right
    {1.0f, 0.0f, 1.0f, -1.0f, 0.0f},  // bottom-right
};

static_assert(sizeof(QuadVertex) == 20 && sizeof(gQuadVertices) == 120, "the buffer holds packed floats");

namespace {

// GL takes an attribute's byte offset into the bound array buffer as a pointer argument, so the
// offset number is cast rather than pointed to.
const void* AttributeOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

} // namespace

bool QuadMesh::BuildQuad()
{
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    // Either name being zero frees both, so a half-made pair is never kept.
    if (vertexArray == 0 || vertexBuffer == 0) {
        FreeQuad();
        return false;
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(gQuadVertices), gQuadVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Position starts at byte 8, after u and v, with the 20-byte vertex as stride; the texture
    // coordinate below starts at byte 0.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          AttributeOffset(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          AttributeOffset(offsetof(QuadVertex, u)));
    return true;
}

void QuadMesh::DrawQuad() const
{
    if (vertexArray == 0 || vertexBuffer == 0)
        return;
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void QuadMesh::FreeQuad()
{
    // GL ignores a zero name, so this is safe on an unbuilt quad and when
    // repeated.
    glDeleteBuffers(1, &vertexBuffer);
    vertexBuffer = 0;
    glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
}

void ResetGLBindings()
{
    glBindVertexArray(0);
    // This unbinds the 2D texture of whichever unit was active on entry; unit 0 is made active
    // only afterwards, so its own binding is left as it was unless it was the active one.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
