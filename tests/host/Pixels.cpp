/*
 * Creates GL render targets and textures through the host's GL table and compares images pixel by
 * pixel. Each pixel is a uint32 holding RGBA bytes, red in the low byte, which is how Clear
 * decodes a colour and how Read packs pixels on a little-endian machine. Framebuffer leaves its
 * framebuffer bound after construction and binds the default framebuffer on destruction, while
 * PatternTexture restores whatever 2D texture was bound before it.
 */
#include "Pixels.h"

#include <cstdio>
#include <random>

namespace testhost {

Framebuffer::Framebuffer(int width, int height) : width(width), height(height)
{
    HostGL& gl = GL();
    gl.GenTextures(1, &colour);
    gl.BindTexture(GL_TEXTURE_2D, colour);
    // Null data allocates storage without filling it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    // Completeness is only recorded; callers must check Complete() before relying on the target.
    complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.Viewport(0, 0, width, height);
}

Framebuffer::~Framebuffer()
{
    HostGL& gl = GL();
    // Binding the default framebuffer first leaves no deleted framebuffer current.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteTextures(1, &colour);
}

void Framebuffer::Bind() const
{
    GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL().Viewport(0, 0, width, height);
}

void Framebuffer::Clear(std::uint32_t rgba) const
{
    Bind();
    // Each byte is scaled to 0..1: 0xFF0000FF gives red 1, green 0, blue 0, alpha 1.
    GL().ClearColor((rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                    (rgba >> 24) / 255.0f);
    GL().Clear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint32_t> Framebuffer::Read() const
{
    // The product is taken in size_t so that large sizes do not overflow int.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    GL().BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Alignment 1 makes ReadPixels write rows with no padding, matching the vector's layout.
    GL().PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL().ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

PatternTexture::PatternTexture(int hardwareWidth, int hardwareHeight, std::uint32_t seed)
    : hardwareWidth(hardwareWidth), hardwareHeight(hardwareHeight),
      texels(static_cast<size_t>(hardwareWidth) * hardwareHeight)
{
    // A fixed seed gives the same texels on every run; each 32-bit output becomes one texel.
    std::mt19937 random(seed);
    for (auto& texel : texels)
        texel = random();
    HostGL& gl = GL();
    GLint previous = 0;
    // Saved so the binding can be put back once the upload is done.
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, hardwareWidth, hardwareHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  texels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

PatternTexture::~PatternTexture()
{
    GL().DeleteTextures(1, &name);
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    // Eight zero-padded lowercase hex digits: 255 gives "000000ff".
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string CompareImages(const std::vector<std::uint32_t>& expected,
                          const std::vector<std::uint32_t>& observed, int width, int height, int maxReported)
{
    // Only the vector sizes are compared; width and height then choose the indices.
    if (expected.size() != observed.size())
        return "image sizes differ";
    std::string report;
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (expected[i] == observed[i])
                continue;
            // Every mismatch is counted, but only the first maxReported, in row order from the
            // bottom row, are described.
            if (mismatches++ < maxReported)
                report += "  (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                          Hex(expected[i]) + ", observed " + Hex(observed[i]) + "\n";
        }
    }
    if (mismatches == 0)
        return {};
    // For example, 3 mismatches in a 4 x 4 image start the report with "3 of 16 pixels differ".
    return std::to_string(mismatches) + " of " + std::to_string(width * height) + " pixels differ\n" + report;
}

} // namespace testhost
