// A picture drawn end to end by a GL instance of a library: the instance,
// its framebuffer and its input texture, and what the framebuffer must show.
#pragma once

#include "LibraryHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace libhost {

// The first part of a pattern texture, as the plug-in must draw it into a
// framebuffer of that size.
inline std::vector<std::uint32_t> UsedPart(const testhost::PatternTexture& texture, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.push_back(texture.Texel(x, y));
    }
    return pixels;
}

// A GL instance of a loaded library, destroyed with its owner.
class Instance
{
public:
    Instance(Library& library, std::uint32_t width, std::uint32_t height)
        : library(library), handle(library.CreateInstance({0, 0, width, height}))
    {
    }
    ~Instance()
    {
        if (handle != nullptr)
            library.DestroyInstance(handle);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    explicit operator bool() const { return handle != nullptr; }

    // Draws the used part of `texture` with one input.
    Word Frame(const testhost::PatternTexture& texture, std::uint32_t width, std::uint32_t height) const
    {
        hostrec::TextureRecord record{width, height, static_cast<std::uint32_t>(texture.hardwareWidth),
                                      static_cast<std::uint32_t>(texture.hardwareHeight), texture.name};
        hostrec::TextureRecord* inputs[] = {&record};
        const hostrec::FrameRecord frame{1, inputs};
        return library.Call(hostcode::ProcessGLFrame, &frame, handle);
    }

    Word SetValue(std::uint32_t index, Word value) const { return library.SetValue(handle, index, value); }
    Word Value(std::uint32_t index) const { return library.Call(hostcode::GetParamValue, index, handle); }
    std::string DisplayText(std::uint32_t index) const { return library.DisplayText(handle, index); }

    void* Handle() const { return handle; }

private:
    Library& library;
    void* const handle;
};

// What the framebuffer holds where the plug-in has not drawn.
constexpr std::uint32_t kUntouched = 0x5A3C1E96u;

// One instance with its own framebuffer and picture: the picture is
// width x height in a texture of hardwareWidth x hardwareHeight, the
// framebuffer and the instance's viewport have the picture's size.
struct Scene
{
    Scene(Library& library, int width, int height, std::uint32_t seed)
        : Scene(library, width, height, width, height, seed)
    {
    }
    Scene(Library& library, int width, int height, int hardwareWidth, int hardwareHeight, std::uint32_t seed)
        : width(width), height(height), target(width, height), texture(hardwareWidth, hardwareHeight, seed),
          instance(library, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))
    {
    }

    bool Ready() const { return target.Complete() && static_cast<bool>(instance); }
    // Clears the framebuffer, binds it and draws one frame of the picture.
    Word Draw() const
    {
        target.Clear(kUntouched);
        return instance.Frame(texture, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }
    // Empty when the framebuffer shows the picture exactly.
    std::string Compare() const
    {
        return testhost::CompareImages(UsedPart(texture, width, height), target.Read(), width, height);
    }

    const int width, height;
    const testhost::Framebuffer target;
    const testhost::PatternTexture texture;
    const Instance instance;
};

} // namespace libhost
