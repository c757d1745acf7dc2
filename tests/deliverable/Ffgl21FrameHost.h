// What the 2.1 end-to-end cases share: the host codes they use, the other
// 2.1 libraries beside the one under test, and a GL instance as a host holds
// one. Only the test host's portable interface is used (these cases also run
// as a Windows program under wine).
#pragma once

#include "GlContext.h"
#include "HostCodes.h"
#include "HostGL.h"
#include "HostRecords.h"
#include "Pixels.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ffgl21 {

using namespace hostcode;

inline std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::string ParamName(std::uint32_t number)
{
    char name[24];
    std::snprintf(name, sizeof name, "Param %02u", static_cast<unsigned>(number));
    return name;
}

// The library of the same build with `count` parameters: it lies beside the
// one under test and differs only in the two digits of its name.
inline std::string SiblingPath(const std::string& path, std::uint32_t count)
{
    const std::string stem = "qvorKnobscatter";
    const std::size_t at = path.rfind(stem);
    if (at == std::string::npos || at + stem.size() + 2 > path.size())
        return {};
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(count));
    std::string sibling = path;
    sibling.replace(at + stem.size(), 2, digits);
    return sibling;
}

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
    Instance(const testhost::PluginLibrary& library, std::uint32_t width, std::uint32_t height)
        : library(library)
    {
        const hostrec::ViewportRecord viewport{0, 0, width, height};
        const hostrec::Word answer = library.Call(CreateGLInstance, &viewport);
        if (answer != hostrec::kFailure && answer != 0)
            handle = hostrec::ToPointer<void>(answer);
    }
    ~Instance()
    {
        if (handle != nullptr)
            library.Call(DestroyGLInstance, hostrec::Word{0}, handle);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    explicit operator bool() const { return handle != nullptr; }

    // Draws the used part of `texture` with one input.
    hostrec::Word Frame(const testhost::PatternTexture& texture, std::uint32_t width,
                        std::uint32_t height) const
    {
        hostrec::TextureRecord record{width, height, static_cast<std::uint32_t>(texture.hardwareWidth),
                                      static_cast<std::uint32_t>(texture.hardwareHeight), texture.name};
        hostrec::TextureRecord* inputs[] = {&record};
        const hostrec::FrameRecord frame{1, inputs};
        return library.Call(ProcessGLFrame, &frame, handle);
    }

    hostrec::Word SetValue(std::uint32_t index, std::uint32_t bits) const
    {
        const hostrec::ParamValueRecord value{index, bits};
        return library.Call(SetParamValue, &value, handle);
    }
    hostrec::Word Value(std::uint32_t index) const { return library.Call(GetParamValue, index, handle); }
    std::string DisplayText(std::uint32_t index) const
    {
        const char* text = hostrec::ToPointer<const char>(library.Call(GetParamDisplayText, index, handle));
        return text != nullptr ? text : "(null)";
    }

    void* Handle() const { return handle; }

private:
    const testhost::PluginLibrary& library;
    void* handle = nullptr;
};

// What the framebuffer holds where the plug-in has not drawn.
constexpr std::uint32_t kUntouched = 0x5A3C1E96u;

// One instance with its own framebuffer and picture: the picture is
// width x height in a texture of hardwareWidth x hardwareHeight, the
// framebuffer and the instance's viewport have the picture's size.
struct Scene
{
    Scene(const testhost::PluginLibrary& library, int width, int height, std::uint32_t seed)
        : Scene(library, width, height, width, height, seed)
    {
    }
    Scene(const testhost::PluginLibrary& library, int width, int height, int hardwareWidth,
          int hardwareHeight, std::uint32_t seed)
        : width(width), height(height), target(width, height), texture(hardwareWidth, hardwareHeight, seed),
          instance(library, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height))
    {
    }

    bool Ready() const { return target.Complete() && static_cast<bool>(instance); }
    // Clears the framebuffer, binds it and draws one frame of the picture.
    hostrec::Word Draw() const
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

// A current core 4.1 context and the library under test.
class Ffgl21Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
        ASSERT_TRUE(context) << "no core 4.1 context: " << error;
        ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    }
    void TearDown() override
    {
        if (library.IsLoaded())
            library.Call(DestroyPrototype);
    }

    std::unique_ptr<testhost::GlContext> context;
    testhost::PluginLibrary library;
};

} // namespace ffgl21
