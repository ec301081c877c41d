#pragma once

#include "processor/Dynamics.h"
#include "processor/KlomparAudioProcessor.h"
#include "processor/ProcessWideValues.h"

#if defined (__SSE2__)
 #include <emmintrin.h>
 #define KLOMPAR_STEREO_LANES 1
#else
 #define KLOMPAR_STEREO_LANES 0
#endif

// The steps the audio path shares between its block entry (SignalChain.cpp), its ramp tracks
// (RampTracks.cpp), its block passes (BlockPasses.cpp, WidePasses.h) and its sample-by-sample
// reference loop (SampleBySampleBlock.cpp). Audio thread only; nothing here allocates.
namespace chain
{
inline constexpr float audibleWeight = 1e-6f;     // ramp weights at or below this count as off
inline constexpr float saturationDrive = 1.8f;
inline constexpr int cutoffRefreshSamples = 32;   // a moving cut-off reaches the filters this often

// One user filter stage: the high pass and low pass blended in by their on-weights, the result
// blended in by the stage's placement weight.
KLOMPAR_INLINE float userFilters (dsp::StereoStateVariableFilter& highPass, dsp::StereoStateVariableFilter& lowPass, int channel,
                          float w, float highPassOn, float lowPassOn, float stageWeight) noexcept
{
    const auto a = highPass.process (channel, w);
    const auto b = w + (a - w) * highPassOn;
    const auto c = lowPass.process (channel, b);
    const auto d = b + (c - b) * lowPassOn;
    return w + (d - w) * stageWeight;
}

inline void copyCoefficients (dsp::StereoStateVariableFilter& to, const dsp::StereoStateVariableFilter& from) noexcept
{
    to.g = from.g;
    to.h = from.h;
    to.R2 = from.R2;
}

KLOMPAR_INLINE void setCoefficients (dsp::StereoStateVariableFilter& filter, float g, float h) noexcept
{
    filter.g = g;
    filter.h = h;
}

// Hands a working copy's state back, but not its coefficients: where cut-offs move, the
// filter's own are the latest, the copy's those of the last sample it processed.
inline void copyState (dsp::StereoStateVariableFilter& to, const dsp::StereoStateVariableFilter& from) noexcept
{
    std::copy (std::begin (from.s1), std::end (from.s1), std::begin (to.s1));
    std::copy (std::begin (from.s2), std::end (from.s2), std::begin (to.s2));
}

// One ramp's values across a block: a constant while it rests, its rendered track while it moves.
struct SteadyValue
{
    float value;
    float operator[] (int) const noexcept { return value; }
};

struct RampTrack
{
    const float* values;
    float operator[] (int i) const noexcept { return values[i]; }
};

// The wet path's delay split into its whole and fractional parts.
struct DelayTap
{
    int whole = 0;
    float fraction = 0.0f;

    [[gnu::always_inline]] static DelayTap of (float samples, int maximum) noexcept
    {
        const auto d = std::isfinite (samples) ? std::max (0.0f, std::min ((float) maximum, samples)) : 0.0f;
        const auto whole = (int) std::floor (d);
        return { whole, d - (float) whole };
    }
};

// Values of the 16 ramps for one sample.
struct RampValues
{
    float inputGain, outputGain, mix, wetEnable, placement, polarity, delay, pedalOutput;
    float highPassHz, lowPassHz, highPassOn, lowPassOn, limiterOn, limiterRelease, dualMono;
};

// The ramps' current values at the start of a block.
inline RampValues currentRampValues (const juce::SmoothedValue<float>& inputGain, const juce::SmoothedValue<float>& outputGain,
                                     const juce::SmoothedValue<float>& mix, const juce::SmoothedValue<float>& wetEnable,
                                     const juce::SmoothedValue<float>& placement, const juce::SmoothedValue<float>& polarity,
                                     const juce::SmoothedValue<float>& delay, const juce::SmoothedValue<float>& pedalOutput,
                                     const juce::SmoothedValue<float>& highPassHz, const juce::SmoothedValue<float>& lowPassHz,
                                     const juce::SmoothedValue<float>& highPassOn, const juce::SmoothedValue<float>& lowPassOn,
                                     const juce::SmoothedValue<float>& limiterOn, const juce::SmoothedValue<float>& limiterRelease,
                                     const juce::SmoothedValue<float>& dualMono)
{
    return { inputGain.getCurrentValue(), outputGain.getCurrentValue(), mix.getCurrentValue(), wetEnable.getCurrentValue(),
             placement.getCurrentValue(), polarity.getCurrentValue(), delay.getCurrentValue(), pedalOutput.getCurrentValue(),
             highPassHz.getCurrentValue(), lowPassHz.getCurrentValue(), highPassOn.getCurrentValue(), lowPassOn.getCurrentValue(),
             limiterOn.getCurrentValue(), limiterRelease.getCurrentValue(), dualMono.getCurrentValue() };
}

// std::isfinite as a comparison, which vectorises.
KLOMPAR_INLINE bool isFiniteValue (float x) noexcept { return std::fabs (x) <= std::numeric_limits<float>::max(); }

// Largest |x| of the samples, as a maximum over the bit patterns of the magnitudes (they order
// like the values), which vectorises where a floating-point maximum would not; a NaN among them
// gives NaN. Always inlined: a call in the block passes' loops would send their states to the
// stack.
[[gnu::always_inline]] inline float peakMagnitude (const float* samples, int n) noexcept
{
    std::int32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto magnitude = std::fabs (samples[i]);
        std::int32_t bits;
        std::memcpy (&bits, &magnitude, sizeof bits);
        largest = std::max (largest, bits);
    }
    float peak;
    std::memcpy (&peak, &largest, sizeof peak);
    return peak;
}

// |x| when finite, else 0: a peak that ignores non-finite values.
KLOMPAR_INLINE float finiteMagnitude (float x) noexcept
{
    const auto magnitude = std::fabs (x);
    return magnitude <= std::numeric_limits<float>::max() ? magnitude : 0.0f;
}

#if KLOMPAR_STEREO_LANES
// Left and right in the two low lanes of one SSE register: the recursive stages (filters, gain
// states) then run both channels with one instruction per operation. Lane arithmetic is the
// scalar arithmetic, operation for operation, so results are the same to the bit.
struct Lanes
{
    // A stereo frame (left, right side by side in memory) in the two low lanes, one load or store.
    [[gnu::always_inline]] static __m128 loadFrame (const float* frames, int i) noexcept
    {
        double frame;
        std::memcpy (&frame, frames + 2 * i, sizeof frame);
        return _mm_castpd_ps (_mm_set_sd (frame));
    }

    [[gnu::always_inline]] static void storeFrame (__m128 v, float* frames, int i) noexcept
    {
        const auto frame = _mm_cvtsd_f64 (_mm_castps_pd (v));
        std::memcpy (frames + 2 * i, &frame, sizeof frame);
    }

    static __m128 pair (float left, float right) noexcept { return _mm_setr_ps (left, right, 0.0f, 0.0f); }
    static float lane (__m128 v, int index) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[index];
    }

    [[gnu::always_inline]] static __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }
};

struct BiquadLanes
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    explicit BiquadLanes (const dsp::StereoBiquad& f) noexcept
        : b0 (_mm_set1_ps (f.b0)), b1 (_mm_set1_ps (f.b1)), b2 (_mm_set1_ps (f.b2)),
          a1 (_mm_set1_ps (f.a1)), a2 (_mm_set1_ps (f.a2)),
          s1 (Lanes::pair (f.s1[0], f.s1[1])), s2 (Lanes::pair (f.s2[0], f.s2[1])) {}

    void storeState (dsp::StereoBiquad& f) const noexcept
    {
        f.s1[0] = Lanes::lane (s1, 0), f.s1[1] = Lanes::lane (s1, 1);
        f.s2[0] = Lanes::lane (s2, 0), f.s2[1] = Lanes::lane (s2, 1);
    }

    [[gnu::always_inline]] __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }
};

// The coefficients of a state-variable filter, broadcast to every lane.
struct StateVariableCoefficients
{
    __m128 g, gPlusR2, h;

    [[gnu::always_inline]] StateVariableCoefficients (float gain, float r2, float normaliser) noexcept
        : g (_mm_set1_ps (gain)), gPlusR2 (_mm_set1_ps (gain + r2)), h (_mm_set1_ps (normaliser)) {}
};

struct StateVariableLanes
{
    __m128 s1, s2;
    bool highPass;

    explicit StateVariableLanes (const dsp::StereoStateVariableFilter& f) noexcept
        : s1 (Lanes::pair (f.s1[0], f.s1[1])), s2 (Lanes::pair (f.s2[0], f.s2[1])), highPass (f.highPass) {}

    void storeState (dsp::StereoStateVariableFilter& f) const noexcept
    {
        f.s1[0] = Lanes::lane (s1, 0), f.s1[1] = Lanes::lane (s1, 1);
        f.s2[0] = Lanes::lane (s2, 0), f.s2[1] = Lanes::lane (s2, 1);
    }

    [[gnu::always_inline]] __m128 process (__m128 x, const StateVariableCoefficients& c) noexcept
    {
        const auto yHP = _mm_mul_ps (c.h, _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (s1, c.gPlusR2)), s2));
        const auto yBP = _mm_add_ps (_mm_mul_ps (yHP, c.g), s1);
        s1 = _mm_add_ps (_mm_mul_ps (yHP, c.g), yBP);
        const auto yLP = _mm_add_ps (_mm_mul_ps (yBP, c.g), s2);
        s2 = _mm_add_ps (_mm_mul_ps (yBP, c.g), yLP);
        return highPass ? yHP : yLP;
    }
};

// A high pass and the low pass after it in one register, one sample apart: lanes 0 and 1 (left,
// right) run the high pass on sample i while lanes 2 and 3 run the low pass on sample i - 1,
// whose input the high pass produced one step earlier. Both are the same state-variable
// recursion, so one instruction per operation serves both filters; each lane's arithmetic is
// that of StateVariableLanes.
struct StateVariablePairLanes
{
    __m128 s1, s2;
    __m128 g, gPlusR2, h;

    StateVariablePairLanes (const dsp::StereoStateVariableFilter& highPass, const dsp::StereoStateVariableFilter& lowPass) noexcept
        : s1 (_mm_setr_ps (highPass.s1[0], highPass.s1[1], lowPass.s1[0], lowPass.s1[1])),
          s2 (_mm_setr_ps (highPass.s2[0], highPass.s2[1], lowPass.s2[0], lowPass.s2[1])),
          g (_mm_setr_ps (highPass.g, highPass.g, lowPass.g, lowPass.g)),
          gPlusR2 (_mm_add_ps (g, _mm_setr_ps (highPass.R2, highPass.R2, lowPass.R2, lowPass.R2))),
          h (_mm_setr_ps (highPass.h, highPass.h, lowPass.h, lowPass.h)) {}

    void storeState (dsp::StereoStateVariableFilter& highPass, dsp::StereoStateVariableFilter& lowPass) const noexcept
    {
        highPass.s1[0] = Lanes::lane (s1, 0), highPass.s1[1] = Lanes::lane (s1, 1);
        lowPass.s1[0] = Lanes::lane (s1, 2), lowPass.s1[1] = Lanes::lane (s1, 3);
        highPass.s2[0] = Lanes::lane (s2, 0), highPass.s2[1] = Lanes::lane (s2, 1);
        lowPass.s2[0] = Lanes::lane (s2, 2), lowPass.s2[1] = Lanes::lane (s2, 3);
    }

    // x: the high pass's input in lanes 0 and 1, the low pass's in lanes 2 and 3. Returns the
    // high-pass output in lanes 0 and 1 and the low-pass output in lanes 2 and 3.
    [[gnu::always_inline]] __m128 process (__m128 x) noexcept
    {
        const auto yHP = _mm_mul_ps (h, _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (s1, gPlusR2)), s2));
        const auto yBP = _mm_add_ps (_mm_mul_ps (yHP, g), s1);
        s1 = _mm_add_ps (_mm_mul_ps (yHP, g), yBP);
        const auto yLP = _mm_add_ps (_mm_mul_ps (yBP, g), s2);
        s2 = _mm_add_ps (_mm_mul_ps (yBP, g), yLP);
        return _mm_shuffle_ps (yHP, yLP, _MM_SHUFFLE (3, 2, 1, 0));
    }

    // The first and last step of a block have one filter with nothing to do; its lanes keep
    // their state.
    [[gnu::always_inline]] void keepLowPass (__m128 oldS1, __m128 oldS2) noexcept
    {
        s1 = _mm_shuffle_ps (s1, oldS1, _MM_SHUFFLE (3, 2, 1, 0));
        s2 = _mm_shuffle_ps (s2, oldS2, _MM_SHUFFLE (3, 2, 1, 0));
    }

    [[gnu::always_inline]] void keepHighPass (__m128 oldS1, __m128 oldS2) noexcept
    {
        s1 = _mm_shuffle_ps (oldS1, s1, _MM_SHUFFLE (3, 2, 1, 0));
        s2 = _mm_shuffle_ps (oldS2, s2, _MM_SHUFFLE (3, 2, 1, 0));
    }
};

// Two biquads in a row in one register, one sample apart, as StateVariablePairLanes: the
// first in lanes 0 and 1 on sample i, the second in lanes 2 and 3 on sample i - 1.
struct BiquadPairLanes
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    BiquadPairLanes (const dsp::StereoBiquad& first, const dsp::StereoBiquad& second) noexcept
        : b0 (_mm_setr_ps (first.b0, first.b0, second.b0, second.b0)), b1 (_mm_setr_ps (first.b1, first.b1, second.b1, second.b1)),
          b2 (_mm_setr_ps (first.b2, first.b2, second.b2, second.b2)), a1 (_mm_setr_ps (first.a1, first.a1, second.a1, second.a1)),
          a2 (_mm_setr_ps (first.a2, first.a2, second.a2, second.a2)),
          s1 (_mm_setr_ps (first.s1[0], first.s1[1], second.s1[0], second.s1[1])),
          s2 (_mm_setr_ps (first.s2[0], first.s2[1], second.s2[0], second.s2[1])) {}

    void storeState (dsp::StereoBiquad& first, dsp::StereoBiquad& second) const noexcept
    {
        first.s1[0] = Lanes::lane (s1, 0), first.s1[1] = Lanes::lane (s1, 1);
        second.s1[0] = Lanes::lane (s1, 2), second.s1[1] = Lanes::lane (s1, 3);
        first.s2[0] = Lanes::lane (s2, 0), first.s2[1] = Lanes::lane (s2, 1);
        second.s2[0] = Lanes::lane (s2, 2), second.s2[1] = Lanes::lane (s2, 3);
    }

    [[gnu::always_inline]] __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    [[gnu::always_inline]] void keepSecond (__m128 oldS1, __m128 oldS2) noexcept
    {
        s1 = _mm_shuffle_ps (s1, oldS1, _MM_SHUFFLE (3, 2, 1, 0));
        s2 = _mm_shuffle_ps (s2, oldS2, _MM_SHUFFLE (3, 2, 1, 0));
    }

    [[gnu::always_inline]] void keepFirst (__m128 oldS1, __m128 oldS2) noexcept
    {
        s1 = _mm_shuffle_ps (oldS1, s1, _MM_SHUFFLE (3, 2, 1, 0));
        s2 = _mm_shuffle_ps (oldS2, s2, _MM_SHUFFLE (3, 2, 1, 0));
    }
};

// The user filter stage of userFilters() on both lanes.
KLOMPAR_INLINE __m128 userFilterLanes (StateVariableLanes& highPass, StateVariableLanes& lowPass,
                               const StateVariableCoefficients& highPassCoefficients,
                               const StateVariableCoefficients& lowPassCoefficients, __m128 w,
                               __m128 highPassOn, __m128 lowPassOn, __m128 stageWeight) noexcept
{
    const auto a = highPass.process (w, highPassCoefficients);
    const auto b = _mm_add_ps (w, _mm_mul_ps (_mm_sub_ps (a, w), highPassOn));
    const auto c = lowPass.process (b, lowPassCoefficients);
    const auto d = _mm_add_ps (b, _mm_mul_ps (_mm_sub_ps (c, b), lowPassOn));
    return _mm_add_ps (w, _mm_mul_ps (_mm_sub_ps (d, w), stageWeight));
}
#endif
} // namespace chain

struct KlomparAudioProcessor::BlockSettings
{
    dsp::CompressorDesign compressor;
    dsp::LimiterShape limiter;
    bool limiterActive;
};

// What the block passes read per sample: the ramps' values and the user filters' coefficients
// (g and h of the high and low pass; pre and post filters share them).
template <class Value>
struct KlomparAudioProcessor::BlockValues
{
    static constexpr bool moving = std::is_same_v<Value, chain::RampTrack>;

    Value inputGain, outputGain, mix, wetEnable, placement, polarity, delay, pedalOutput;
    Value highPassOn, lowPassOn, limiterOn, limiterRelease;
    Value dualMono; // limited to 0..1, and 1 in mono
    Value highPassG, highPassH, lowPassG, lowPassH;
    bool delayMoves = false; // the phase delay changes within the block
};

struct KlomparAudioProcessor::BlockMeasures
{
    float inputPeak = 0.0f;
    float outputPeak[2] {};
    bool wetFault = false; // the wet signal was not finite somewhere in the block
};
