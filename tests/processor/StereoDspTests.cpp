/*
 * Runs each stereo class from the dsp namespace side by side with its juce::dsp counterpart on
 * seeded noise, per channel and per sample. ASSERT_EQ demands bit-identical output, not closeness.
 * The fast tanh and inverse cube root are measured in units of float spacing against
 * double-precision libm, plus a set of special inputs.
 */
#include "processor/DspMath.h"
#include "processor/StereoDsp.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

// The audio path's own two-channel filters, delay line and fast functions must give the results
// of the framework's classes and of libm, so the chain sounds as designed.
namespace
{
// Uniform in [-1, 1) from a seeded generator, so each seed gives the same signal on every run.
// Left and right use different seeds, so a channel that leaked its state into the other would
// show.
std::vector<float> noiseSignal (int length, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> signal ((size_t) length);
    for (auto& x : signal)
        x = random.nextFloat() * 2.0f - 1.0f;
    return signal;
}

constexpr double sampleRate = 44100.0;
constexpr int length = 4096;

TEST (StereoBiquad, MatchesTheFrameworkFilterOnBothChannels)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    for (const auto& made : { Coefficients::makeHighPass (sampleRate, 20.0f, 0.7f),
                              Coefficients::makeLowPass (sampleRate, 20000.0f, 0.7f) })
    {
        juce::dsp::IIR::Filter<float> reference[2] { juce::dsp::IIR::Filter<float> (made), juce::dsp::IIR::Filter<float> (made) };
        dsp::StereoBiquad biquad;
        const auto* raw = made->getRawCoefficients();
        // JUCE keeps the five coefficients b0, b1, b2, a1, a2 already divided by a0, so a0 is
        // passed as 1.
        biquad.setCoefficients ({ raw[0], raw[1], raw[2], 1.0f, raw[3], raw[4] });

        const auto left = noiseSignal (length, 1), right = noiseSignal (length, 2);
        for (int i = 0; i < length; ++i)
        {
            // Exact equality needs StereoBiquad to do the same float operations in the same order
            // as the framework filter.
            ASSERT_EQ (biquad.process (0, left[(size_t) i]), reference[0].processSample (left[(size_t) i])) << i;
            ASSERT_EQ (biquad.process (1, right[(size_t) i]), reference[1].processSample (right[(size_t) i])) << i;
        }
    }
}

TEST (StereoStateVariableFilter, MatchesTheFrameworkFilterAcrossCutoffChanges)
{
    for (const auto highPass : { true, false })
    {
        juce::dsp::StateVariableTPTFilter<float> reference;
        reference.prepare ({ sampleRate, 512, 2 });
        reference.setType (highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                    : juce::dsp::StateVariableTPTFilterType::lowpass);
        // 1/sqrt2 is the Butterworth Q, which dsp::butterworthResonance must equal for the outputs
        // to match.
        reference.setResonance (1.0f / juce::MathConstants<float>::sqrt2);
        dsp::StereoStateVariableFilter filter;
        filter.highPass = highPass;

        const auto left = noiseSignal (length, 3), right = noiseSignal (length, 4);
        for (int i = 0; i < length; ++i)
        {
            if (i % 32 == 0)
            {
                // The cutoff climbs 4 Hz per sample, set every 32 samples. At i = 4064 it is 16296
                // Hz, still below Nyquist at 44.1 kHz, so the filter state carries across each
                // change.
                const auto hz = 40.0f + 4.0f * (float) i;
                reference.setCutoffFrequency (hz);
                filter.setCutoff (hz, sampleRate, dsp::butterworthResonance);
            }
            ASSERT_EQ (filter.process (0, left[(size_t) i]), reference.processSample (0, left[(size_t) i])) << i;
            ASSERT_EQ (filter.process (1, right[(size_t) i]), reference.processSample (1, right[(size_t) i])) << i;
        }
    }
}

TEST (StereoDelayLine, MatchesTheFrameworkLinearDelayWhileTheDelayMoves)
{
    constexpr int maximum = 273;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference;
    reference.setMaximumDelayInSamples (maximum);
    reference.prepare ({ sampleRate, 512, 2 });
    dsp::StereoDelayLine delay;
    delay.prepare (maximum);

    const auto signal = noiseSignal (length, 5);
    auto position = delay.getPosition();
    for (int i = 0; i < length; ++i)
    {
        // The delay sweeps 0 to 265 samples in steps of 0.37. At i = 10 it is 3.7: whole 3,
        // fraction 0.7.
        const auto samples = std::fmod (0.37f * (float) i, 265.0f);
        const auto whole = (int) std::floor (samples);
        for (int ch = 0; ch < 2; ++ch)
        {
            // The right channel is the left scaled by -0.5, so swapped channels would not compare
            // equal.
            const auto x = signal[(size_t) i] * (ch == 0 ? 1.0f : -0.5f);
            reference.pushSample (ch, x);
            const auto expected = reference.popSample (ch, samples);
            const auto actual = dsp::StereoDelayLine::pushAndRead (delay.getChannel (ch), position, delay.getMask(), whole,
                                                                   samples - (float) whole, x);
            ASSERT_EQ (actual, expected) << i;
        }
        // The write position moves back one sample per step and wraps through the mask, from 0 to
        // getMask().
        position = (position - 1) & delay.getMask();
    }
}

//==============================================================================
int ulpDistance (float a, float b)
{
    // For floats of the same sign, the difference of their bit patterns read as integers counts
    // the representable floats between them.
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof ia);
    std::memcpy (&ib, &b, sizeof ib);
    return std::abs (ia - ib);
}

// Against libm in double precision, rounded once (float libm is itself off by up to two units
// here and there). The cube root runs over every octave, denormals included.
TEST (FastFunctions, TanhAndInverseCubeRootAgreeWithLibmWithinFloatRounding)
{
    const auto tanhReference = [] (float x) { return (float) std::tanh ((double) x); };
    const auto rootReference = [] (float y) { return (float) (1.0 / std::cbrt ((double) y)); };

    int worstTanh = 0, worstRoot = 0;
    // Geometric steps of 0.07% from 1e-9 to 40 give about 35,000 points, spread evenly per octave.
    // At 40 the result is already 1 in float.
    for (float x = 1e-9f; x < 40.0f; x *= 1.0007f)
    {
        worstTanh = std::max ({ worstTanh, ulpDistance (dsp::tanhFloat (x), tanhReference (x)),
                                ulpDistance (dsp::tanhFloat (-x), tanhReference (-x)) });
        worstRoot = std::max (worstRoot, ulpDistance (dsp::inverseCubeRoot (x), rootReference (x)));
    }
    constexpr std::int32_t positiveFinite = 0x7f800000, stride = 40009; // about 200 floats per octave
    // Starts at pattern 1, the smallest denormal, and stops below the infinity pattern, so only
    // finite positive floats are taken.
    for (std::int32_t bits = 1; bits < positiveFinite; bits += stride)
        worstRoot = std::max (worstRoot, ulpDistance (dsp::inverseCubeRoot (dsp::floatFromBits (bits)),
                                                      rootReference (dsp::floatFromBits (bits))));
    // The smallest denormal, the smallest normal and the largest float probe the extremes that the
    // strided walk may step over.
    for (const auto y : { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max() })
        worstRoot = std::max (worstRoot, ulpDistance (dsp::inverseCubeRoot (y), rootReference (y)));

    EXPECT_LE (worstTanh, 2);
    EXPECT_LE (worstRoot, 1);

    constexpr auto infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ (dsp::tanhFloat (0.0f), 0.0f);
    // The sign of negative zero must survive.
    EXPECT_TRUE (std::signbit (dsp::tanhFloat (-0.0f)));
    EXPECT_EQ (dsp::tanhFloat (infinity), 1.0f);
    EXPECT_EQ (dsp::tanhFloat (-infinity), -1.0f);
    EXPECT_TRUE (std::isnan (dsp::tanhFloat (std::numeric_limits<float>::quiet_NaN())));
    for (const auto tiny : { 1e-30f, -3e-5f, std::numeric_limits<float>::denorm_min() })
        EXPECT_EQ (dsp::tanhFloat (tiny), tiny);
}
} // namespace
