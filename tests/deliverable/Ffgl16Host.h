// A host of one FFGL 1.6 library for the deliverable cases: loads it for
// each case and takes the prototype down again afterwards.
#pragma once

#include "GlContext.h"
#include "HostCodes.h"
#include "HostRecords.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ffgl16 {

using hostrec::Word;

using namespace hostcode;

inline std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::string Hex64(Word value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

class Library : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    }
    void TearDown() override
    {
        if (library.IsLoaded()) {
            EXPECT_EQ(Call(DestroyPrototype), hostrec::kSuccess);
        }
    }

    Word Call(std::uint32_t code, Word input = 0, void* instance = nullptr) const
    {
        return library.Call(code, input, instance);
    }
    Word CallWith(std::uint32_t code, const void* record, void* instance = nullptr) const
    {
        return library.Call(code, record, instance);
    }
    std::uint32_t N() const { return testhost::Target().paramCount; }

    testhost::PluginLibrary library;
};

// The library in a current compatibility context, with the instances that a
// case makes destroyed after it.
class LibraryInContext : public Library
{
protected:
    void SetUp() override
    {
        Library::SetUp();
        std::string error;
        context = testhost::GlContext::Create(testhost::Profile::Compatibility, &error);
        ASSERT_TRUE(context) << error;
    }
    void TearDown() override
    {
        for (void* instance : instances)
            EXPECT_EQ(Call(DestroyGLInstance, 0, instance), hostrec::kSuccess);
        instances.clear();
        Library::TearDown();
    }

    // A new instance for a viewport of width x height; null when refused.
    void* NewInstance(std::uint32_t width, std::uint32_t height)
    {
        const hostrec::ViewportRecord viewport{0, 0, width, height};
        const Word answer = CallWith(CreateGLInstance, &viewport);
        EXPECT_NE(answer, hostrec::kAllOnes);
        EXPECT_NE(answer, 0u);
        if (answer == hostrec::kAllOnes || answer == 0)
            return nullptr;
        instances.push_back(hostrec::ToPointer<void>(answer));
        return instances.back();
    }

    std::unique_ptr<testhost::GlContext> context;
    std::vector<void*> instances;
};

} // namespace ffgl16
