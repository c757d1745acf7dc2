// The per-frame upload of every parameter's value to the uniform location
// that StartGL stored in it. No lookup by name and no allocation.
#include "Plugin.h"

#include "ColourConversion.h"
#include "ParamFFT.h"
#include "ParamKinds.h"

#include <glad/gl.h>

namespace ffglqs {
namespace {

bool HasType(const ffgl::ParamBase& param, ParamType type)
{
    return param.TypeCode() == static_cast<std::uint32_t>(type);
}

// One value by the parameter's type code, confirmed by its class; nothing
// without a location or when the class does not match the code.
void SendSingle(const GlslProgram& target, ffgl::ParamBase& param)
{
    const std::int32_t location = param.UniformLocation();
    if (location == -1)
        return;
    switch (static_cast<ParamType>(param.TypeCode())) {
    case ParamType::Bool:
    case ParamType::Trigger:
        if (const auto* flag = dynamic_cast<const ffgl::ParamBool*>(&param))
            target.SetIntAt(location, flag->BoolValue() ? 1 : 0);
        return;
    case ParamType::Integer:
        if (const auto* whole = dynamic_cast<const ffgl::ParamInteger*>(&param))
            target.SetIntAt(location, whole->RoundedValue());
        return;
    case ParamType::Option:
        if (const auto* option = dynamic_cast<const ffgl::ParamOption*>(&param))
            target.SetFloatAt(location, option->CurrentValue());
        return;
    case ParamType::Buffer: {
        const auto* buffer = dynamic_cast<const ffgl::ParamBuffer*>(&param);
        if (buffer == nullptr || buffer->Usage() != static_cast<std::uint32_t>(BufferUsage::Fft))
            return;
        if (const auto* fft = dynamic_cast<const ParamFFT*>(buffer)) {
            const SpectrumBands& bands = fft->bands;
            target.SetVec4At(location, bands.LevelOverall(), bands.LevelLow(), bands.LevelMid(),
                             bands.LevelHigh());
        }
        return;
    }
    case ParamType::Text:
        return;
    default:
        if (const auto* value = dynamic_cast<const ffgl::ParamFloat*>(&param))
            target.SetFloatAt(location, value->CurrentValue());
        return;
    }
}

// `members` consecutive float parameters as one float or vector, at the
// first member's location (untested: GL ignores -1). A full colour group
// whose first member asks for it is converted to RGB(A).
void SendGroup(const GlslProgram& target, ffgl::ParamBase* const* members, std::size_t count)
{
    const std::int32_t location = members[0]->UniformLocation();
    float c[4] = {};
    for (std::size_t k = 0; k < count; ++k)
        c[k] = static_cast<const ffgl::ParamFloat*>(members[k])->CurrentValue();
    const bool convert = members[0]->hsvToRgb && count >= 3 && HasType(*members[0], ParamType::Hue) &&
                         HasType(*members[1], ParamType::Saturation) &&
                         HasType(*members[2], ParamType::Brightness) &&
                         (count == 3 || HasType(*members[3], ParamType::Alpha));
    switch (count) {
    case 1:
        target.SetFloatAt(location, c[0]);
        break;
    case 2:
        target.SetVec2At(location, c[0], c[1]);
        break;
    case 3:
        if (convert) {
            float r, g, b;
            RgbFromHsv(c[0], c[1], c[2], r, g, b);
            target.SetVec3At(location, r, g, b);
        } else {
            target.SetVec3At(location, c[0], c[1], c[2]);
        }
        break;
    default:
        if (convert) {
            Rgba rgba;
            RgbaFromHsva(Hsva{c[0], c[1], c[2], c[3]}, rgba);
            target.SetVec4At(location, rgba.r, rgba.g, rgba.b, rgba.a);
        } else {
            target.SetVec4At(location, c[0], c[1], c[2], c[3]);
        }
        break;
    }
}

} // namespace

void Plugin::SendParamUniforms(GlslProgram& target)
{
    // Whatever 2D texture the active unit holds now, before Draw binds the
    // input: every frame, whether or not a parameter sends anything.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);

    std::size_t index = 0;
    while (index < params.size()) {
        ffgl::ParamBase* param = params[index];
        if (param == nullptr) {
            ++index;
            continue;
        }
        const auto* floatParam = dynamic_cast<const ffgl::ParamFloat*>(param);
        if (floatParam == nullptr || floatParam->componentCount == 1) {
            SendSingle(target, *param);
            ++index;
            continue;
        }
        const std::size_t extent = GroupExtent(index, floatParam->componentCount);
        SendGroup(target, &params[index], extent);
        index += extent;
    }
}

} // namespace ffglqs
