// A host of any of the eight libraries, for the cases that hold for both
// builds: the library loaded for each case, a current GL context of the kind
// its build draws in (core 4.1 for 2.1, compatibility for 1.6), and the
// instances a case makes, destroyed after it together with the prototype.
#pragma once

#include "DeliverableProtocol.h"
#include "GlContext.h"
#include "HostGL.h"
#include "Pixels.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reliability {

using hostrec::Word;

inline bool Is21()
{
    return testhost::Target().build == 21;
}

// CreateGLInstance fails with the failure word in 2.1, with all 64 bits in 1.6.
inline Word CreateFailure()
{
    return Is21() ? hostrec::kFailure : hostrec::kAllOnes;
}

inline const char* GLErrorName(GLenum error)
{
    switch (error) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "another GL error";
    }
}

// What a frame draws over a viewport of viewportWidth x viewportHeight when
// the used part (usedWidth x usedHeight, from the bottom-left) of `pattern`
// is stretched across it and sampled with GL_NEAREST at each pixel centre:
// texel floor((p + 0.5) * used / viewport) on each axis. A pixel centre that
// falls within 1/100 texel of a texel edge would make the expected image a
// guess, so such a size pair is reported as a fault of the case itself.
inline std::vector<std::uint32_t> Stretched(const testhost::PatternTexture& pattern, int usedWidth,
                                            int usedHeight, int viewportWidth, int viewportHeight)
{
    auto texel = [](int pixel, int used, int viewport) {
        const double position = (pixel + 0.5) * used / viewport;
        const double edge = std::round(position);
        if (used > 0 && std::fabs(position - edge) < 0.01)
            ADD_FAILURE() << "pixel " << pixel << " of " << viewport << " samples a texel edge of " << used;
        return std::min(static_cast<int>(std::floor(position)), std::max(used - 1, 0));
    };
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < viewportHeight; ++y)
        for (int x = 0; x < viewportWidth; ++x)
            pixels.push_back(
                pattern.Texel(texel(x, usedWidth, viewportWidth), texel(y, usedHeight, viewportHeight)));
    return pixels;
}

class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
        context = testhost::GlContext::Create(
            Is21() ? testhost::Profile::Core41 : testhost::Profile::Compatibility, &error);
        ASSERT_NE(context, nullptr) << error;
    }

    void TearDown() override
    {
        if (library.IsLoaded()) {
            for (void* instance : instances)
                EXPECT_EQ(Call(hostcode::DestroyGLInstance, 0, instance), hostrec::kSuccess);
            EXPECT_EQ(Call(hostcode::DestroyPrototype), hostrec::kSuccess);
        }
        instances.clear();
        library.Unload();
        context.reset();
    }

    Word Call(std::uint32_t code, Word input = 0, void* instance = nullptr) const
    {
        return library.Call(code, input, instance);
    }
    // A record pointer (a template, so that a literal 0 stays a plain word).
    template <typename Record>
    Word Call(std::uint32_t code, const Record* record, void* instance = nullptr) const
    {
        return library.Call(code, hostrec::FromPointer(record), instance);
    }

    static std::uint32_t N() { return testhost::Target().paramCount; }

    // A new GL instance, destroyed after the case unless it was Forget-ten;
    // null (with a failure recorded) when the library refuses it.
    void* NewInstance(const hostrec::ViewportRecord& viewport = {0, 0, 16, 16})
    {
        const Word answer = Call(hostcode::CreateGLInstance, &viewport);
        EXPECT_NE(answer, CreateFailure()) << "CreateGLInstance";
        EXPECT_NE(answer, 0u) << "CreateGLInstance";
        if (answer == CreateFailure() || answer == 0)
            return nullptr;
        instances.push_back(hostrec::ToPointer<void>(answer));
        return instances.back();
    }
    // The case destroyed it itself.
    void Forget(void* instance)
    {
        instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
    }

    // One frame with one input texture, into whatever framebuffer and
    // viewport the host has set. GL holds no error before it and none after.
    Word DrawFrame(void* instance, hostrec::TextureRecord texture) const
    {
        hostrec::TextureRecord* textures[] = {&texture};
        const hostrec::FrameRecord frame{1, textures};
        return DrawFrame(instance, frame);
    }
    Word DrawFrame(void* instance, const hostrec::FrameRecord& frame) const
    {
        const GLenum before = testhost::GL().GetError();
        EXPECT_EQ(before, static_cast<GLenum>(GL_NO_ERROR)) << "before the frame: " << GLErrorName(before);
        const Word answer = Call(hostcode::ProcessGLFrame, &frame, instance);
        const GLenum after = testhost::GL().GetError();
        EXPECT_EQ(after, static_cast<GLenum>(GL_NO_ERROR)) << "after the frame: " << GLErrorName(after);
        return answer;
    }

    // Draws the whole of `pattern` into a cleared framebuffer of its size
    // and compares every pixel with it; answers an empty text when equal.
    std::string DrawsItsInput(void* instance, const testhost::PatternTexture& pattern) const
    {
        testhost::Framebuffer target(pattern.hardwareWidth, pattern.hardwareHeight);
        if (!target.Complete())
            return "framebuffer incomplete";
        target.Clear(kBackground);
        const auto width = static_cast<std::uint32_t>(pattern.hardwareWidth);
        const auto height = static_cast<std::uint32_t>(pattern.hardwareHeight);
        const Word answer = DrawFrame(instance, {width, height, width, height, pattern.name});
        if (answer != hostrec::kSuccess)
            return "the frame answered " + testhost::Hex(hostrec::Low(answer)) + " (high half " +
                   testhost::Hex(hostrec::High(answer)) + ")";
        return testhost::CompareImages(pattern.texels, target.Read(), pattern.hardwareWidth,
                                       pattern.hardwareHeight);
    }

    static constexpr std::uint32_t kBackground = 0xFF00FF00u; // opaque green, drawn by no case

    testhost::PluginLibrary library;
    std::unique_ptr<testhost::GlContext> context;
    std::vector<void*> instances;
};

} // namespace reliability
