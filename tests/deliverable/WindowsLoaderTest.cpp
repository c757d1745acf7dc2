// What the Windows loader itself shows of a deliverable: the names that
// GetProcAddress finds in the loaded module.
#ifdef _WIN32

#include "PluginLibrary.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

TEST(WindowsLoader, FindsPlugMainAndNoInternalName)
{
    testhost::PluginLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(testhost::Target().path, &error)) << error;
    EXPECT_NE(library.Symbol("plugMain"), nullptr);
    // The library entry and the GL loader's functions and entry-point
    // pointers stay inside: with MinGW, a DLL without any dllexport exports
    // every global, and another plug-in's loader must never bind to ours.
    for (const char* name : {"DllMain", "DllEntryPoint", "gladLoadGL", "gladLoadGLUserPtr",
                             "glad_glBindTexture", "glad_glGetString", "glad_glUseProgram"})
        EXPECT_EQ(library.Symbol(name), nullptr) << name << " is exported";
}

#endif // _WIN32
