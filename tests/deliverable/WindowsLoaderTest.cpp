// What the Windows loader itself shows of a deliverable: the names that
// GetProcAddress finds in the loaded module.
#ifdef _WIN32

#include "LibraryHost.h"

TEST(WindowsLoader, FindsPlugMainAndNoInternalName)
{
    libhost::Library library;
    std::string error;
    ASSERT_TRUE(library.Load(&error)) << error;
    EXPECT_NE(library.Loaded().Symbol("plugMain"), nullptr);
    // The library entry and the GL loader's functions and entry-point
    // pointers stay inside: with MinGW, a DLL without any dllexport exports
    // every global, and another plug-in's loader must never bind to ours.
    for (const char* name : {"DllMain", "DllEntryPoint", "gladLoadGL", "gladLoadGLUserPtr",
                             "glad_glBindTexture", "glad_glGetString", "glad_glUseProgram"})
        EXPECT_EQ(library.Loaded().Symbol(name), nullptr) << name << " is exported";
}

#endif // _WIN32
