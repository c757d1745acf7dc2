#include "HostGL.h"

namespace testhost {

std::string HostGL::Load(GlResolver resolve)
{
    std::string missing;
#define TESTHOST_GL_LOAD(ret, name, params)                                                                  \
    name = reinterpret_cast<ret(APIENTRY*) params>(resolve("gl" #name));                                     \
    if (name == nullptr && missing.empty())                                                                  \
        missing = "gl" #name;
    TESTHOST_GL_FUNCTIONS(TESTHOST_GL_LOAD)
#undef TESTHOST_GL_LOAD
    return missing;
}

HostGL& GL()
{
    static HostGL table;
    return table;
}

} // namespace testhost
