// Sweeps shared by the fault tests of both builds.
#pragma once

#include "Allocations.h"
#include "HostInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace faults {

// The test host's allocation shim refuses and counts for every sweep.
using testhost::allocations::CountAllocations;
using testhost::allocations::Outcome;
using testhost::allocations::Sweep;
using testhost::allocations::SweepAllocations;

using PlugMain = HostValue (*)(HostCode code, HostValue input, void* instance);

// What the sweeps need to know of one build.
struct Build
{
    PlugMain plugMain;
    HostCode createPrototype;  // the build's code that makes the prototype
    HostValue instanceFailure; // CreateGLInstance's failure answer
    bool (*prototypeExists)(); // whether gPrototype is set
};

inline HostValue Word(const void* record)
{
    return HostValueFromPointer(record);
}

// A GL instance made with nothing refused, or null (a test failure).
inline void* MakeInstance(const Build& build, const Viewport& viewport)
{
    const HostValue made = build.plugMain(HostCodes::CreateGLInstance, Word(&viewport), nullptr);
    EXPECT_NE(made, build.instanceFailure) << "CreateGLInstance with nothing refused";
    return made != build.instanceFailure ? PointerFromHostValue(made) : nullptr;
}

// Marks a case whose answer is a text pointer; the text is compared.
constexpr HostValue kAnyText = 0x7E577E577E577E57ull;

// One host code answered by the prototype, with the answers it must give.
struct CodeCase
{
    const char* name;
    HostCode code;
    HostValue input;
    HostValue success; // or kAnyText
    HostValue failure;
    const char* text = nullptr; // the text answered on success, for kAnyText
};

// Sweeps one prototype code with no prototype made before it. `prepare`
// refills the host's record and `checkRecord` judges it after the code (true
// when the code succeeded). Every refusal must give the failure answer and
// make no prototype; every run must leave nothing allocated once the
// prototype is destroyed; and after each run the code must succeed again.
inline Sweep SweepPrototypeCode(
    const Build& build, const CodeCase& codeCase, const std::function<void()>& prepare = [] {},
    const std::function<void(bool succeeded)>& checkRecord = [](bool) {})
{
    HostValue answer = 0;
    bool made = false;
    char text[17] = {};
    const auto run = [&] {
        answer = build.plugMain(codeCase.code, codeCase.input, nullptr);
        made = build.prototypeExists();
        text[0] = '\0';
        if (codeCase.success == kAnyText && answer != 0 && answer != codeCase.failure)
            std::memcpy(text, PointerFromHostValue(answer), 16);
    };
    const auto destroyPrototype = [&] { build.plugMain(HostCodes::DestroyPrototype, 0, nullptr); };
    const auto expectSuccess = [&] {
        if (codeCase.success == kAnyText)
            EXPECT_STREQ(text, codeCase.text);
        else
            EXPECT_EQ(answer, codeCase.success);
        EXPECT_TRUE(made);
        checkRecord(true);
    };
    return SweepAllocations(
        prepare,
        [&] {
            run();
            destroyPrototype();
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            if (outcome.refused) {
                EXPECT_EQ(answer, codeCase.failure);
                EXPECT_FALSE(made) << "a prototype was kept although its code failed";
                checkRecord(false);
            } else {
                expectSuccess();
            }
            EXPECT_EQ(outcome.outstanding, 0u) << "a prototype or a part of one was left behind";
            SCOPED_TRACE("the next call");
            prepare();
            run();
            expectSuccess();
            destroyPrototype();
        });
}

// Sweeps CreateGLInstance, with or without a prototype made before it: any
// refusal must give the failure answer and leave no instance (a prototype it
// made stays, as for any prototype code, and is destroyed in the run), and
// the next CreateGLInstance must succeed; `checkNext` looks at that instance.
inline Sweep SweepCreateGLInstance(const Build& build, bool prototypeFirst, const Viewport& viewport,
                                   const std::function<void(void* next)>& checkNext)
{
    const auto call = [&](HostCode code, void* instance = nullptr) {
        return build.plugMain(code, 0, instance);
    };
    HostValue made = 0;
    return SweepAllocations(
        [&] {
            made = 0;
            if (prototypeFirst) {
                ASSERT_EQ(call(build.createPrototype), HostValue{HostSuccess});
            }
        },
        [&] {
            made = build.plugMain(HostCodes::CreateGLInstance, Word(&viewport), nullptr);
            if (made != build.instanceFailure)
                call(HostCodes::DestroyGLInstance, PointerFromHostValue(made));
            call(HostCodes::DestroyPrototype);
        },
        [&](std::size_t k, const Outcome& outcome) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " refused");
            EXPECT_EQ(made == build.instanceFailure, outcome.refused);
            EXPECT_EQ(outcome.outstanding, 0u) << "an instance or a part of one was left behind";
            void* const next = MakeInstance(build, viewport);
            EXPECT_NE(next, nullptr) << "the next CreateGLInstance succeeds";
            if (next != nullptr) {
                checkNext(next);
                EXPECT_EQ(call(HostCodes::DestroyGLInstance, next), HostValue{HostSuccess});
            }
            call(HostCodes::DestroyPrototype);
        });
}

} // namespace faults
