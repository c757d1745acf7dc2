/*
 * Keeps the latest FFT bins and four exponentially smoothed RMS levels of them, updated once per
 * Analyse call. It also keeps the sample rate and the Nyquist frequency and bin width derived from
 * it.
 */
#include "SpectrumBands.h"

#include <cmath>

namespace {

float Rms(float sum, float count)
{
    return count > 0.0f ? std::sqrt(sum / count) : 0.0f;
}

void Smooth(SpectrumBands::SmoothedLevel& target, float rms)
{
    // With smoothing 0.5, a level of 0 and an RMS of 2, the level becomes 1.
    target.level = (1.0f - target.smoothing) * rms + target.smoothing * target.level;
}

} // namespace

SpectrumBands::SpectrumBands(std::size_t binCount, SmoothingFactors smoothing, float gain)
    : bins(binCount, 0.0f), overall{smoothing.overall, 0.0f}, low{smoothing.low, 0.0f},
      mid{smoothing.mid, 0.0f}, high{smoothing.high, 0.0f}, gain(gain)
{
}

void SpectrumBands::Analyse(const std::vector<float>& frameBins)
{
    // Copy assignment reuses the capacity, so a steady bin count allocates
    // nothing after the first frame.
    if (&frameBins != &bins)
        bins = frameBins;

    const auto n = static_cast<std::int32_t>(bins.size());
    // For n = 10, lowEnd is 4 and midEnd is 6: bins 0-3 are low, 4-5 mid and 6-9 high. For n = 1
    // or 2, midEnd does not pass lowEnd, so the mid band is empty.
    const auto lowEnd = static_cast<std::int32_t>(std::ceil(n / 3.0));
    const auto midEnd = static_cast<std::int32_t>(std::floor(2.0 * n / 3.0));

    float overallSum = 0.0f;
    float lowSum = 0.0f, lowCount = 0.0f;
    float midSum = 0.0f, midCount = 0.0f;
    float highSum = 0.0f, highCount = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        const float bin = bins[static_cast<std::size_t>(i)];
        const float energy = bin * bin * gain;
        overallSum += energy;
        if (i < lowEnd) {
            lowSum += energy;
            lowCount += 1.0f;
        } else if (i < midEnd) {
            midSum += energy;
            midCount += 1.0f;
        } else {
            highSum += energy;
            highCount += 1.0f;
        }
    }

    Smooth(overall, Rms(overallSum, static_cast<float>(n)));
    Smooth(low, Rms(lowSum, lowCount));
    Smooth(mid, Rms(midSum, midCount));
    Smooth(high, Rms(highSum, highCount));
}

void SpectrumBands::SetSampleRate(std::int32_t rate)
{
    // Uses the bin count at the time of the call: 48000 Hz over 512 bins gives a Nyquist of 24000
    // and a width of 46.875. A later Analyse with another count does not recompute it.
    sampleRate = rate;
    nyquist = static_cast<float>(rate) * 0.5f;
    // Without bins there is no width to speak of; 0 keeps it finite.
    binWidth = bins.empty() ? 0.0f : nyquist / static_cast<float>(bins.size());
}
