// Four smoothed loudness levels from the FFT bins of an audio buffer
// parameter: the whole spectrum and its lower, middle and upper thirds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SpectrumBands
{
public:
    struct SmoothedLevel
    {
        // Weight of the previous level in each update: 0 follows the new RMS
        // at once, 1 holds the level for ever.
        float smoothing = 0.0f;
        float level = 0.0f;
    };

    struct SmoothingFactors
    {
        float overall;
        float low;
        float mid;
        float high;
    };

    // Starts with `binCount` zero bins, every level at 0, each level with its
    // own smoothing, and no sample rate (rate, nyquist and bin width 0).
    // `gain` scales the energy of every bin, so the levels scale by its square
    // root; it is meant to be 0 or more.
    SpectrumBands(std::size_t binCount, SmoothingFactors smoothing, float gain);

    // Copies this frame's bins (nothing when handed Bins() itself) and updates
    // the four levels from their RMS. An empty band counts as RMS 0, so its
    // level decays by its smoothing.
    void Analyse(const std::vector<float>& frameBins);

    // Leaves the levels alone. With no bins the bin width is 0.
    void SetSampleRate(std::int32_t rate);

    float LevelOverall() const { return overall.level; }
    float LevelLow() const { return low.level; }
    float LevelMid() const { return mid.level; }
    float LevelHigh() const { return high.level; }

    const std::vector<float>& Bins() const { return bins; }
    float Nyquist() const { return nyquist; }
    float BinWidth() const { return binWidth; }
    std::int32_t SampleRate() const { return sampleRate; }

private:
    std::vector<float> bins;
    SmoothedLevel overall;
    SmoothedLevel low;
    SmoothedLevel mid;
    SmoothedLevel high;
    float nyquist = 0.0f;
    float binWidth = 0.0f;
    std::int32_t sampleRate = 0;
    float gain;
};
