// What the 2.1 deliverable cases share: the library under test, loaded fresh
// for each case, and a GL instance in a core 4.1 context when a case needs
// one. Every case leaves no prototype and no instance behind, so that the
// process ends without leaks.
#pragma once

#include "DeliverableProtocol.h"
#include "GlContext.h"
#include "HostRecords.h"
#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class Ffgl21Library : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    }

    void TearDown() override
    {
        if (instance != nullptr) {
            EXPECT_EQ(Call(hostcode::DestroyGLInstance, 0, instance), hostrec::kSuccess);
        }
        if (library.IsLoaded()) {
            EXPECT_EQ(Call(hostcode::DestroyPrototype), hostrec::kSuccess);
        }
        library.Unload();
        context.reset();
    }

    hostrec::Word Call(std::uint32_t code, hostrec::Word input = 0, void* target = nullptr) const
    {
        return library.Call(code, input, target);
    }
    // A record pointer (a template, so that a literal 0 is a plain word).
    template <typename Record>
    hostrec::Word Call(std::uint32_t code, const Record* record, void* target = nullptr) const
    {
        return library.Call(code, hostrec::FromPointer(record), target);
    }

    // Makes a core 4.1 context current (once) and a GL instance in it, which
    // TearDown destroys. A case that needs GL fails when there is none.
    void MakeInstance(const hostrec::ViewportRecord& viewport = {0, 0, 64, 64})
    {
        // Every instance of a case lives in the one context: replacing it
        // would leave the earlier instances' objects in a dead context.
        if (context == nullptr) {
            std::string error;
            context = testhost::GlContext::Create(testhost::Profile::Core41, &error);
            ASSERT_NE(context, nullptr) << error;
        }
        const hostrec::Word answer = Call(hostcode::CreateGLInstance, &viewport);
        ASSERT_NE(answer, hostrec::kFailure) << "CreateGLInstance";
        ASSERT_NE(answer, 0u) << "CreateGLInstance";
        instance = hostrec::ToPointer<void>(answer);
    }

    static std::uint32_t ParamCount() { return testhost::Target().paramCount; }

    testhost::PluginLibrary library;
    std::unique_ptr<testhost::GlContext> context;
    void* instance = nullptr;
};
