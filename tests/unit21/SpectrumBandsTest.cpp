#include "SpectrumBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

const SpectrumBands::SmoothingFactors kFollow = {0.0f, 0.0f, 0.0f, 0.0f};

struct Levels
{
    float overall, low, mid, high;
};

Levels Read(const SpectrumBands& bands)
{
    return {bands.LevelOverall(), bands.LevelLow(), bands.LevelMid(), bands.LevelHigh()};
}

void ExpectLevels(const SpectrumBands& bands, const Levels& expected)
{
    EXPECT_EQ(bands.LevelOverall(), expected.overall) << "overall";
    EXPECT_EQ(bands.LevelLow(), expected.low) << "low";
    EXPECT_EQ(bands.LevelMid(), expected.mid) << "mid";
    EXPECT_EQ(bands.LevelHigh(), expected.high) << "high";
}

// How many of n bins fall into each third, lowest bins first.
struct BandSplit
{
    int binCount, low, mid, high;
};

void PrintTo(const BandSplit& split, std::ostream* out)
{
    *out << split.binCount << " bins: " << split.low << " low, " << split.mid << " mid, " << split.high
         << " high";
}

class SpectrumBandBoundaries : public testing::TestWithParam<BandSplit>
{
};

// Lights one bin at a time: exactly the band that holds it answers, with the
// RMS over that band's own bin count, and the overall level with the RMS over
// all bins.
TEST_P(SpectrumBandBoundaries, EachBinLandsInItsThird)
{
    const BandSplit split = GetParam();
    ASSERT_EQ(split.low + split.mid + split.high, split.binCount);
    SpectrumBands bands(0, kFollow, 1.0f);
    // Earlier levels, so that a band that should answer 0 has something to lose.
    bands.Analyse({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    std::vector<float> bins(static_cast<size_t>(split.binCount), 0.0f);
    if (split.binCount == 0) {
        // Every RMS is 0, not 0/0.
        bands.Analyse(bins);
        ExpectLevels(bands, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    const float lit = 3.0f;
    for (int i = 0; i < split.binCount; ++i) {
        bins.assign(bins.size(), 0.0f);
        bins[static_cast<size_t>(i)] = lit;
        bands.Analyse(bins);
        const auto rms = [&](int count) { return std::sqrt(lit * lit / static_cast<float>(count)); };
        Levels expected = {rms(split.binCount), 0.0f, 0.0f, 0.0f};
        if (i < split.low)
            expected.low = rms(split.low);
        else if (i < split.low + split.mid)
            expected.mid = rms(split.mid);
        else
            expected.high = rms(split.high);
        SCOPED_TRACE("bin " + std::to_string(i) + " of " + std::to_string(split.binCount));
        ExpectLevels(bands, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BinCounts, SpectrumBandBoundaries,
                         testing::Values(BandSplit{512, 171, 170, 171}, BandSplit{6, 2, 2, 2},
                                         BandSplit{5, 2, 1, 2}, BandSplit{4, 2, 0, 2}, BandSplit{3, 1, 1, 1},
                                         BandSplit{2, 1, 0, 1}, BandSplit{1, 1, 0, 0}, BandSplit{0, 0, 0, 0}),
                         [](const testing::TestParamInfo<BandSplit>& info) {
                             return "Bins" + std::to_string(info.param.binCount);
                         });

// A steady spectrum of 2s: every RMS is exactly 2.
const std::vector<float> kSteady(6, 2.0f);

TEST(SpectrumBands, SmoothingWeighsThePreviousLevel)
{
    struct Case
    {
        float smoothing;
        std::vector<float> levels; // after each frame, starting from 0
    };
    const Case cases[] = {
        {0.0f, {2.0f, 2.0f, 2.0f}},
        {1.0f, {0.0f, 0.0f, 0.0f}},
        {0.5f, {1.0f, 1.5f, 1.75f, 1.875f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("smoothing " + std::to_string(c.smoothing));
        SpectrumBands bands(6, {c.smoothing, c.smoothing, c.smoothing, c.smoothing}, 1.0f);
        for (float level : c.levels) {
            bands.Analyse(kSteady);
            ExpectLevels(bands, {level, level, level, level});
        }
    }
}

TEST(SpectrumBands, EachLevelHasItsOwnSmoothing)
{
    SpectrumBands bands(6, {0.0f, 1.0f, 0.5f, 0.75f}, 1.0f);
    bands.Analyse(kSteady);
    ExpectLevels(bands, {2.0f, 0.0f, 1.0f, 0.5f});
    bands.Analyse(kSteady);
    ExpectLevels(bands, {2.0f, 0.0f, 1.5f, 0.875f});
}

// Gain scales the energy, so every RMS grows by its square root.
TEST(SpectrumBands, GainFourDoublesEveryLevel)
{
    const std::vector<float> bins = {0.5f, -1.25f, 3.0f, 0.1f, -7.5f, 2.2f, 0.0f};
    SpectrumBands plain(0, kFollow, 1.0f);
    SpectrumBands amplified(0, kFollow, 4.0f);
    plain.Analyse(bins);
    amplified.Analyse(bins);
    const Levels base = Read(plain);
    EXPECT_GT(base.mid, 0.0f);
    ExpectLevels(amplified, {2.0f * base.overall, 2.0f * base.low, 2.0f * base.mid, 2.0f * base.high});
}

// Going from 6 bins to 4 empties the middle band: it decays by its own
// smoothing while the others follow their bins.
TEST(SpectrumBands, EmptyMiddleBandDecaysBySmoothing)
{
    SpectrumBands bands(6, {0.0f, 0.0f, 0.5f, 0.0f}, 1.0f);
    bands.Analyse(kSteady);
    EXPECT_EQ(bands.LevelMid(), 1.0f);
    const std::vector<float> four = {2.0f, 2.0f, 2.0f, 2.0f};
    for (float mid : {0.5f, 0.25f, 0.125f}) {
        bands.Analyse(four);
        ExpectLevels(bands, {2.0f, 2.0f, mid, 2.0f});
    }
}

TEST(SpectrumBands, SampleRateGivesNyquistAndBinWidth)
{
    SpectrumBands bands(100, kFollow, 1.0f);
    bands.SetSampleRate(800); // before any analysis: the constructed bin count
    EXPECT_EQ(bands.SampleRate(), 800);
    EXPECT_EQ(bands.Nyquist(), 400.0f);
    EXPECT_EQ(bands.BinWidth(), 4.0f);

    bands.Analyse(std::vector<float>(50, 1.0f));
    const Levels before = Read(bands);
    bands.SetSampleRate(800); // the bin count of the last analysis
    EXPECT_EQ(bands.BinWidth(), 8.0f);
    ExpectLevels(bands, before); // the levels are left alone

    bands.Analyse({});
    bands.SetSampleRate(44100); // no bins: a harmless width, never inf or NaN
    EXPECT_EQ(bands.Nyquist(), 22050.0f);
    EXPECT_EQ(bands.BinWidth(), 0.0f);
}

TEST(SpectrumBands, AnalyseCopiesTheBinsAndAcceptsItsOwn)
{
    const std::vector<float> bins = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    SpectrumBands bands(0, {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f);
    SpectrumBands reference(0, {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f);
    bands.Analyse(bins);
    EXPECT_EQ(bands.Bins(), bins);

    bands.Analyse(bands.Bins());
    reference.Analyse(bins);
    reference.Analyse(bins);
    EXPECT_EQ(bands.Bins(), bins);
    const Levels expected = Read(reference);
    ExpectLevels(bands, expected);
}

} // namespace
