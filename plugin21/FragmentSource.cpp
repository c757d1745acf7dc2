// Assembly of the fragment source from the header, the parameters' uniform
// declarations, the included snippets and the effect's own code.
#include "Plugin.h"

#include "ParamKinds.h"

#include <string>

namespace ffglqs {
namespace {

// The prefix of a single parameter's declaration, by type code; null where
// the parameter gets none.
const char* SinglePrefix(const ffgl::ParamBase& param)
{
    switch (static_cast<ParamType>(param.TypeCode())) {
    case ParamType::Bool:
    case ParamType::Trigger:
        return "uniform bool ";
    case ParamType::Integer:
        return "uniform int ";
    case ParamType::Buffer: {
        const auto* buffer = dynamic_cast<const ffgl::ParamBuffer*>(&param);
        const bool fft = buffer != nullptr && buffer->Usage() == static_cast<std::uint32_t>(BufferUsage::Fft);
        return fft ? "uniform vec4 " : nullptr;
    }
    case ParamType::Text:
        return nullptr;
    default: // Float, Option, the colour kinds and any unlisted code
        return "uniform float ";
    }
}

} // namespace

std::string Plugin::BuildFragmentSource(const std::string& fragmentCode) const
{
    std::string source = fragmentHeader;
    std::size_t index = 0;
    while (index < params.size()) {
        const ffgl::ParamBase* param = params[index];
        // A null entry declares nothing; the upload skips it too.
        if (param == nullptr || param->UniformName()[0] == '\0') {
            ++index;
            continue;
        }
        const auto* floatParam = dynamic_cast<const ffgl::ParamFloat*>(param);
        if (floatParam != nullptr && floatParam->componentCount != 1) {
            const std::size_t extent = GroupExtent(index, floatParam->componentCount);
            if (extent == 1)
                source += "uniform float ";
            else
                source.append("uniform vec").append(std::to_string(extent)).append(" ");
            source.append(param->UniformName()).append(";\n");
            index += extent;
            continue;
        }
        if (const char* prefix = SinglePrefix(*param))
            source.append(prefix).append(param->UniformName()).append(";\n");
        ++index;
    }
    for (const SnippetId id : includedSnippets) {
        // An id without a text is not a snippet: it adds nothing.
        const auto snippet = gShaderSnippets.find(id);
        if (snippet != gShaderSnippets.end())
            source += snippet->second;
    }
    source += fragmentCode;
    return source;
}

void Plugin::AssignFragmentText(const std::string& text)
{
    if (&text == &fragmentText)
        return;
    fragmentText = text;
}

} // namespace ffglqs
