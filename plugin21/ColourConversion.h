// Colour helpers of the parameter upload: a hue, saturation and brightness
// group becomes the RGB(A) colour that the shader receives, and a trigger is
// switched off after its frame.
#pragma once

namespace ffglqs {
class ParamTrigger;
}

struct Hsva
{
    float h, s, v, a;
};

struct Rgba
{
    float r, g, b, a;
};

// h is a fraction of the colour circle (0 up to 1 covers it once), s and v
// are fractions; nothing is clamped and the hue is not wrapped, so a hue of
// exactly 1 or a negative hue falls in the sixth sector. Single precision.
void RgbFromHsv(float h, float s, float v, float& r, float& g, float& b);
// The same for the first three components; alpha is copied unchanged.
void RgbaFromHsva(const Hsva& hsva, Rgba& rgba);

void ResetTriggerParam(ffglqs::ParamTrigger& trigger);
