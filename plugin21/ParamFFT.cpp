/*
 * Builds the spectrum parameter: an Fft-usage buffer base and its band analyser, both sized to
 * binCount.
 */
#include "ParamFFT.h"

namespace ffglqs {

ParamFFT::ParamFFT(const char* name, const char* uniformName, std::uint32_t binCount,
                   SpectrumBands::SmoothingFactors smoothing, float gain)
    : ParamBuffer(name, uniformName, BufferUsage::Fft, binCount), bands(binCount, smoothing, gain)
{
}

} // namespace ffglqs
