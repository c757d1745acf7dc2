/*
 * Converts hue, saturation and value to RGB by six sectors, copies alpha for the four-component
 * form, and clears a trigger.
 */
#include "ColourConversion.h"

#include "ParamKinds.h"

#include <cmath>

void RgbFromHsv(float h, float s, float v, float& r, float& g, float& b)
{
    // Zero saturation gives grey, whatever the hue.
    if (s == 0.0f) {
        r = g = b = v;
        return;
    }
    const float h6 = 6.0f * h;
    // Compared as a float: a huge or NaN hue has no integer sector.
    const float sector = std::floor(h6);
    // For h 0.25, s 1, v 1: h6 is 1.5, sector 1, f 0.5, so p 0, q 0.5, t 0.5 and the result is r
    // 0.5, g 1, b 0.
    const float f = h6 - sector;
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    if (sector == 0.0f) {
        r = v, g = t, b = p;
    } else if (sector == 1.0f) {
        r = q, g = v, b = p;
    } else if (sector == 2.0f) {
        r = p, g = v, b = t;
    } else if (sector == 3.0f) {
        r = p, g = q, b = v;
    } else if (sector == 4.0f) {
        r = t, g = p, b = v;
    } else {
        r = v, g = p, b = q;
    }
}

void RgbaFromHsva(const Hsva& hsva, Rgba& rgba)
{
    RgbFromHsv(hsva.h, hsva.s, hsva.v, rgba.r, rgba.g, rgba.b);
    rgba.a = hsva.a;
}

void ResetTriggerParam(ffglqs::ParamTrigger& trigger)
{
    trigger.SetTriggered(false);
}
