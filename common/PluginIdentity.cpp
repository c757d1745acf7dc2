// Compiled once per deliverable; the build passes the variant's settings as
// macros (see cmake/FFGLPlugin.cmake).
#include "PluginIdentity.h"
#include "VariantSettings.h"

#if !defined(QVOR_PARAM_COUNT) || !defined(QVOR_PLUGIN_ID) || !defined(QVOR_PLUGIN_NAME) ||                  \
    !defined(QVOR_DESCRIPTION) || !defined(QVOR_BUILD_TAG) || !defined(QVOR_SUPPORT_EMAIL) ||                \
    !defined(QVOR_SUPPORT_URL)
#error "the variant settings are missing"
#endif

namespace identity {
const std::uint32_t kParamCount = QVOR_PARAM_COUNT;
const char kPluginId[] = QVOR_PLUGIN_ID;
const char kPluginName[] = QVOR_PLUGIN_NAME;
const char kDescription[] = QVOR_DESCRIPTION;
const char kAbout[] =
    "v2.1 (" QVOR_BUILD_TAG "-x64) by Tarnwick (" QVOR_SUPPORT_EMAIL "). For support visit " QVOR_SUPPORT_URL;
} // namespace identity
