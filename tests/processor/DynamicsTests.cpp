/*
 * Tests the dynamics helpers in dsp. These cover the compressor design derived from sensitivity
 * and amount, mono and stereo compression and limiting with their shared DetectorGains state, and
 * the hand-over of that state between linked and dual-mono modes. They also cover the level
 * meter's curve and its release. Most checks drive a function sample by sample with a fixed
 * design. They then compare the settled gain or output with a value worked out by hand.
 */
#include "processor/Dynamics.h"
#include "processor/ProcessWideValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Converts a linear gain to decibels; 0.5 gives about -6.02 dB.
float decibels (float gain) { return 20.0f * std::log10 (gain); }

//==============================================================================
struct DesignCase
{
    // Sensitivity is given on a 0 to 10 scale and divided by 10 before designCompressor, so 5
    // means 0.5. Times are in milliseconds.
    float sensitivity, amount, thresholdDb, makeupDb, attackMs, releaseMs;
};

class CompressorDesignTable : public ::testing::TestWithParam<DesignCase> {};

TEST_P (CompressorDesignTable, ThresholdMakeupAndTimes)
{
    const auto& c = GetParam();
    constexpr float sampleRate = 48000.0f;
    const auto design = dsp::designCompressor (c.sensitivity / 10.0f, c.amount, sampleRate);

    EXPECT_NEAR (decibels (design.threshold), c.thresholdDb, 1e-4f);
    EXPECT_FLOAT_EQ (design.inverseThreshold, 1.0f / design.threshold);
    EXPECT_NEAR (decibels (design.makeup), c.makeupDb, 1e-4f);
    // The smoothing coefficients are one-pole, exp(-1 / time in samples). For example, 3 ms at 48
    // kHz is 144 samples, giving exp(-1/144).
    EXPECT_FLOAT_EQ (design.attack, std::exp (-1.0f / (c.attackMs * 0.001f * sampleRate)));
    EXPECT_FLOAT_EQ (design.release, std::exp (-1.0f / (c.releaseMs * 0.001f * sampleRate)));
}

// The rows span settings from zero to full. Threshold falls from -10 to -46 dB, makeup rises from
// 3 to 12 dB, attack from 1 to 40 ms and release from 30 to 500 ms. The two middle rows share
// sensitivity and makeup but differ in amount, which moves the threshold and both times.
INSTANTIATE_TEST_SUITE_P (Table, CompressorDesignTable, ::testing::Values (
    DesignCase { 0.0f, 0.0f, -10.0f, 3.0f, 1.0f, 30.0f },
    DesignCase { 5.0f, 50.0f, -25.0f, 7.5f, 3.0f, 180.0f },
    DesignCase { 5.0f, 75.0f, -28.0f, 7.5f, 21.5f, 340.0f },
    DesignCase { 10.0f, 100.0f, -46.0f, 12.0f, 40.0f, 500.0f }));

TEST (CompressorDesign, FullSettingsAt48kUseTheDocumentedCoefficients)
{
    // At full settings, 40 ms is 1920 samples and 500 ms is 24000 samples at 48 kHz.
    const auto design = dsp::designCompressor (1.0f, 100.0f, 48000.0f);
    EXPECT_FLOAT_EQ (design.attack, std::exp (-1.0f / 1920.0f));
    EXPECT_FLOAT_EQ (design.release, std::exp (-1.0f / 24000.0f));
}

TEST (Compressor, SettlesAtThreeToOneAboveThreshold)
{
    const auto design = dsp::designCompressor (0.5f, 50.0f, 48000.0f);
    // A steady input 6.02 dB, a factor of 2, above the threshold.
    const auto x = design.threshold * std::pow (10.0f, 6.02f / 20.0f);

    dsp::DetectorGains gains;
    // One second of samples lets the detector settle. The sample is reset on each pass, so only
    // the gain state carries over.
    for (int i = 0; i < 48000; ++i)
    {
        auto sample = x;
        dsp::compressMono (sample, gains, design);
    }
    // At 3:1 the 6.02 dB overshoot becomes 2.01 dB. That is a reduction of 4.01 dB, a gain of
    // 2^(-2/3), about 0.63.
    EXPECT_NEAR (gains.left, std::pow (2.0f, -2.0f / 3.0f), 1e-3f);
    EXPECT_NEAR (decibels (gains.left), -4.01f, 0.01f);

    // The target gain is unity below the threshold, for silence and for NaN. It falls to nearly
    // zero for an infinite input.
    EXPECT_EQ (dsp::compressorTargetGain (design.threshold * 0.5f, design), 1.0f) << "below the threshold";
    EXPECT_EQ (dsp::compressorTargetGain (0.0f, design), 1.0f) << "silence";
    EXPECT_EQ (dsp::compressorTargetGain (std::numeric_limits<float>::quiet_NaN(), design), 1.0f);
    EXPECT_LT (dsp::compressorTargetGain (std::numeric_limits<float>::infinity(), design), 1e-12f);
}

//==============================================================================
// One loud channel (left) against a quiet one (right, below both thresholds): linked, the right
// channel takes the left's reduction; dual mono leaves it alone.
struct LinkCase
{
    const char* mode;
    float dualMono;
    bool rightReduced;
};

class StereoLinking : public ::testing::TestWithParam<LinkCase> {};

TEST_P (StereoLinking, CompressorAndLimiterFollowTheLoudChannelOnlyWhenLinked)
{
    const auto& c = GetParam();
    const auto design = dsp::designCompressor (0.5f, 50.0f, 48000.0f);
    constexpr float quiet = 0.001f;

    dsp::DetectorGains compressor;
    float left = 0.0f, right = 0.0f;
    // 4800 samples, 100 ms at 48 kHz, give the linked reduction time to act on the quiet channel.
    for (int i = 0; i < 4800; ++i)
    {
        left = 0.5f, right = quiet;
        dsp::compressStereo (left, right, c.dualMono, compressor, design);
    }
    // The output includes makeup, so an untouched channel comes out at quiet times makeup. When
    // linked, the right channel must sit at least 30 percent below that.
    if (c.rightReduced)
        EXPECT_LT (right, quiet * design.makeup * 0.7f) << c.mode;
    else
        EXPECT_FLOAT_EQ (right, quiet * design.makeup) << c.mode;

    dsp::DetectorGains limiter;
    const dsp::LimiterShape shape { Ombrix::limiterCeiling, Ombrix::limiterHardClip };
    left = 2.0f, right = 0.5f;
    // A left peak of 2.0 is pulled to the ceiling at once. When linked, the right sample is scaled
    // by the same ceiling / 2.0; in dual mono it passes as 0.5.
    dsp::limitStereo (left, right, 0.999f, c.dualMono, 1.0f, limiter, shape);
    EXPECT_NEAR (left, Ombrix::limiterCeiling, 1e-6f) << c.mode;
    EXPECT_FLOAT_EQ (right, c.rightReduced ? 0.5f * Ombrix::limiterCeiling / 2.0f : 0.5f) << c.mode;
}

INSTANTIATE_TEST_SUITE_P (Modes, StereoLinking, ::testing::Values (
    LinkCase { "stereo", 0.0f, true },
    LinkCase { "dual mono", 1.0f, false }));

TEST (DetectorHandOver, LinkedStartsFromTheDeeperReductionAndDualMonoFromTheLinked)
{
    // The gains are initialised as left, right and linked. Going linked starts the linked gain
    // from the smaller, deeper of left and right, which is 0.5 here.
    dsp::DetectorGains gains { 0.5f, 0.8f, 0.9f };
    dsp::handOverDetectors (gains, false);
    EXPECT_EQ (gains.linked, 0.5f);

    // The NaN right gain is reset to 1, so the linked gain still takes 0.5 from the left.
    gains = { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.7f };
    dsp::handOverDetectors (gains, false);
    EXPECT_EQ (gains.right, 1.0f) << "a non-finite state restarts at 1";
    EXPECT_EQ (gains.linked, 0.5f);

    gains = { 0.5f, 0.8f, 0.3f };
    // Going dual mono starts both channels from the linked gain.
    dsp::handOverDetectors (gains, true);
    EXPECT_EQ (gains.left, 0.3f);
    EXPECT_EQ (gains.right, 0.3f);
}

//==============================================================================
TEST (Limiter, FullScaleSineHoldsTheCeilingFromTheFirstLoudSampleAndNeverClips)
{
    const dsp::LimiterShape shape { Ombrix::limiterCeiling, Ombrix::limiterHardClip };
    // The test pins the coefficients for the arguments 1 and 2 at 44.1 kHz. The smaller
    // coefficient, for 2, releases faster.
    const auto release = dsp::limiterReleaseCoefficient (1, 44100.0f);
    EXPECT_NEAR (release, 0.99984884f, 1e-7f);
    EXPECT_NEAR (dsp::limiterReleaseCoefficient (2, 44100.0f), 0.99773f, 1e-5f);

    dsp::DetectorGains gains;
    auto firstLoud = true;
    float largest = 0.0f;
    for (int i = 0; i < 44100; ++i)
    {
        // A full-scale 997 Hz sine lasting one second at 44.1 kHz, whose peaks go above the
        // ceiling.
        const auto x = std::sin (2.0f * juce::MathConstants<float>::pi * 997.0f * (float) i / 44100.0f);
        auto left = x, right = x;
        dsp::limitStereo (left, right, release, 0.0f, 1.0f, gains, shape);
        // The first sample above the ceiling must already come out at the ceiling, since the
        // limiter has no attack ramp.
        if (std::fabs (x) > shape.ceiling && firstLoud)
        {
            EXPECT_NEAR (std::fabs (left), shape.ceiling, 1e-7f) << "instant attack, sample " << i;
            firstLoud = false;
        }
        largest = std::max (largest, std::fabs (left));
    }
    EXPECT_FALSE (firstLoud);
    // Only float rounding is allowed above the ceiling, and the output must stay under the
    // hard-clip level.
    EXPECT_LE (largest, shape.ceiling * (1.0f + 1e-7f));
    EXPECT_LT (largest, shape.hardClip);
}

//==============================================================================
struct MeterCurveCase
{
    float decibels, position;
};

class MeterCurve : public ::testing::TestWithParam<MeterCurveCase> {};

TEST_P (MeterCurve, MapsDecibelsToPosition)
{
    EXPECT_NEAR (dsp::meterPositionFromDecibels (GetParam().decibels), GetParam().position, 1e-4f) << GetParam().decibels;
}

// The curve is two straight lines meeting at -24 dB, which reads 0.5. From -80 to -24 dB it rises
// 0.5 over 56 dB, so -60 gives 20/56 × 0.5 = 0.1786. From -24 to 0 dB it rises 0.5 over 24 dB, so
// -6 gives 0.875. The table expects -79.95 dB to read 0 as well. Values above 0 dB read 1 and NaN
// reads 0.
INSTANTIATE_TEST_SUITE_P (Table, MeterCurve, ::testing::Values (
    MeterCurveCase { -120.0f, 0.0f }, MeterCurveCase { -80.0f, 0.0f }, MeterCurveCase { -79.95f, 0.0f },
    MeterCurveCase { -70.0f, 0.0893f }, MeterCurveCase { -60.0f, 0.1786f }, MeterCurveCase { -48.0f, 0.2857f },
    MeterCurveCase { -40.0f, 0.3571f }, MeterCurveCase { -30.0f, 0.4464f }, MeterCurveCase { -24.0f, 0.5f },
    MeterCurveCase { -18.0f, 0.625f }, MeterCurveCase { -12.0f, 0.75f }, MeterCurveCase { -6.0f, 0.875f },
    MeterCurveCase { 0.0f, 1.0f }, MeterCurveCase { 12.0f, 1.0f },
    MeterCurveCase { std::numeric_limits<float>::quiet_NaN(), 0.0f }));

struct MeterStepCase
{
    const char* description;
    // peak is the block's input, levelAfter is the held linear level, and position is its meter
    // reading.
    float levelBefore, peak, levelAfter, position;
};

class MeterStep : public ::testing::TestWithParam<MeterStepCase> {};

TEST_P (MeterStep, RisesAtOnceAndFallsWithTheReleaseFactor)
{
    const auto& c = GetParam();
    const auto factor = dsp::meterReleaseFactor (44100.0, 512);
    // position starts at -1, so a call that never writes it fails the check.
    auto level = c.levelBefore, position = -1.0f;
    dsp::updateMeter (level, position, c.peak, factor);
    EXPECT_NEAR (level, c.levelAfter, 1e-6f) << c.description;
    EXPECT_NEAR (position, c.position, 1e-4f) << c.description;
}

// In the last row, with no input, the level falls from 1 to the release factor 0.8903864. That is
// -1.008 dB, which reads 1 - 1.008/48 = 0.979.
INSTANTIATE_TEST_SUITE_P (Table, MeterStep, ::testing::Values (
    MeterStepCase { "full scale", 0.0f, 1.0f, 1.0f, 1.0f },
    MeterStepCase { "-60 dB after silence", 0.0f, 0.001f, 0.001f, 0.1786f },
    MeterStepCase { "-80 dB reads 0", 0.0f, 1e-4f, 1e-4f, 0.0f },
    MeterStepCase { "NaN counts as 0", 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f },
    MeterStepCase { "negative counts as 0", 0.0f, -0.5f, 0.0f, 0.0f },
    MeterStepCase { "falls by the factor", 1.0f, 0.0f, 0.8903864f, 0.97899f }));

TEST (MeterReleaseFactor, HundredMillisecondTimeConstant)
{
    // 0.8904 is exp(-512 / (0.1 × 44100)), a 100 ms time constant over one 512-sample block. A
    // zero rate or a zero block length gives 1, meaning no fall.
    EXPECT_NEAR (dsp::meterReleaseFactor (44100.0, 512), 0.8904f, 1e-4f);
    EXPECT_EQ (dsp::meterReleaseFactor (0.0, 512), 1.0f);
    EXPECT_EQ (dsp::meterReleaseFactor (44100.0, 0), 1.0f);
    // The fall rate in dB per second does not depend on the block length.
    for (auto n : { 64, 512, 4096 })
        EXPECT_NEAR (-decibels (dsp::meterReleaseFactor (44100.0, n)) * 44100.0f / (float) n, 86.9f, 0.1f) << n;
}
} // namespace
