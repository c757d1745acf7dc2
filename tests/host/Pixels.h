// Render targets, pattern textures and exact pixel comparison.
#pragma once

#include "HostGL.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

// An RGBA8 colour attachment bound as the draw and read framebuffer.
class Framebuffer
{
public:
    Framebuffer(int width, int height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool Complete() const { return complete; }
    void Bind() const; // binds it and sets the viewport to its size
    void Clear(std::uint32_t rgba) const;
    std::vector<std::uint32_t> Read() const; // bottom row first, RGBA bytes packed little-endian
    GLuint Name() const { return framebuffer; }
    GLuint Texture() const { return colour; }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    int width, height;
    GLuint framebuffer = 0, colour = 0;
    bool complete = false;
};

// A texture of hardwareWidth x hardwareHeight RGBA8 texels, GL_NEAREST,
// filled with a reproducible random pattern.
struct PatternTexture
{
    PatternTexture(int hardwareWidth, int hardwareHeight, std::uint32_t seed);
    ~PatternTexture();
    PatternTexture(const PatternTexture&) = delete;
    PatternTexture& operator=(const PatternTexture&) = delete;

    std::uint32_t Texel(int x, int y) const { return texels[static_cast<size_t>(y) * hardwareWidth + x]; }

    int hardwareWidth, hardwareHeight;
    std::vector<std::uint32_t> texels; // bottom row first
    GLuint name = 0;
};

// Compares two images of the same size; answers an empty text when they are
// equal, else the count of mismatches and the first few, expected against
// observed.
std::string CompareImages(const std::vector<std::uint32_t>& expected,
                          const std::vector<std::uint32_t>& observed, int width, int height,
                          int maxReported = 8);

std::string Hex(std::uint32_t value);

} // namespace testhost
