// The audio-spectrum parameter: a buffer of FFT bins that the host writes
// element by element, with the analyser that turns them into four levels.
#pragma once

#include "ParamKinds.h"
#include "SpectrumBands.h"

#include <cstdint>

namespace ffglqs {

class ParamFFT : public ffgl::ParamBuffer
{
public:
    // A buffer of `binCount` zero bins (usage Fft) and an analyser over the
    // same number of bins with the given smoothing and gain, all levels 0.
    // The owning effect also lists it in the shader layer's fftParams.
    ParamFFT(const char* name, const char* uniformName, std::uint32_t binCount,
             SpectrumBands::SmoothingFactors smoothing, float gain);

    SpectrumBands bands;
};

} // namespace ffglqs
