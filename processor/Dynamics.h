#pragma once

#include "processor/DspMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The dynamics of the audio path as plain functions: the pedal's compressor (design and
// per-sample step), the output limiter, the detector hand-over at a channel-mode change, and the
// meters' ballistics. The processor composes them; tests call them with exact inputs.
namespace dsp
{
//==============================================================================
// Compressor: a 3:1 peak compressor with one-pole gain smoothing.
struct CompressorDesign
{
    float threshold = 1.0f;        // linear
    float inverseThreshold = 1.0f; // 1 / max(1e-12, threshold)
    float makeup = 1.0f;           // linear
    float attack = 0.0f;           // one-pole coefficients per sample
    float release = 0.0f;
};

// Timings in milliseconds of a design, kept apart so tests can check them against the table.
struct CompressorTimes
{
    float attackMs, releaseMs;
};

// amountFraction is the pedal amount 0..1; the two branches meet at 0.5 (3 ms, 180 ms).
inline CompressorTimes compressorTimes (float amountFraction) noexcept
{
    const auto a = amountFraction;
    if (a <= 0.5f)
        return { 1.0f + 4.0f * a, 30.0f + 300.0f * a };
    return { 3.0f + 74.0f * (a - 0.5f), 180.0f + 640.0f * (a - 0.5f) };
}

inline float compressorThresholdDb (float sensitivityFraction, float amountFraction) noexcept
{
    auto thresholdDb = -10.0f - 30.0f * sensitivityFraction;
    if (amountFraction > 0.5f)
        thresholdDb -= 12.0f * (amountFraction - 0.5f);
    return thresholdDb;
}

inline float compressorMakeupDb (float sensitivityFraction) noexcept { return 3.0f + 9.0f * sensitivityFraction; }

inline float onePoleCoefficient (float milliseconds, float sampleRate) noexcept
{
    return std::exp (-1.0f / std::max (1.0f, milliseconds * 0.001f * sampleRate));
}

// sensitivityFraction is the sensitivity / 10 (0..1), amount the pedal amount in percent.
inline CompressorDesign designCompressor (float sensitivityFraction, float amount, float sampleRate) noexcept
{
    const auto a = amount * 0.01f;
    CompressorDesign design;
    design.threshold = decibelsToGain (compressorThresholdDb (sensitivityFraction, a));
    design.inverseThreshold = 1.0f / std::max (1e-12f, design.threshold);
    design.makeup = decibelsToGain (compressorMakeupDb (sensitivityFraction));
    const auto times = compressorTimes (a);
    design.attack = onePoleCoefficient (times.attackMs, sampleRate);
    design.release = onePoleCoefficient (times.releaseMs, sampleRate);
    return design;
}

// (level / T)^(-2/3) above the threshold, 1 below it. Branch-free, so the loop over a block's
// samples vectorises and real music (which crosses the threshold all the time) mispredicts
// nothing. An infinite level gives a vanishing gain (1e-13) rather than exactly 0.
KLOMPAR_INLINE float compressorTargetGain (float x, const CompressorDesign& design) noexcept
{
    const auto level = std::max (std::fabs (x), 1e-12f);
    const auto ratio = level * design.inverseThreshold;
    const auto squared = limitNonNegative (ratio * ratio, std::numeric_limits<float>::max());
    const auto reduced = std::min (1.0f, inverseCubeRoot (squared));
    return selectFloat (level > design.threshold, reduced, 1.0f);
}

// Attack when the gain must fall (more reduction), release when it may rise.
KLOMPAR_INLINE float smoothCompressorGain (float gain, float target, const CompressorDesign& design) noexcept
{
    const auto coefficient = gain > target ? design.attack : design.release;
    return coefficient * gain + (1.0f - coefficient) * target;
}

// Gain states of the left, right and linked detectors; 1 = no reduction.
struct DetectorGains
{
    float left = 1.0f, right = 1.0f, linked = 1.0f;
};

KLOMPAR_INLINE void compressMono (float& left, DetectorGains& gains, const CompressorDesign& design) noexcept
{
    gains.left = smoothCompressorGain (gains.left, compressorTargetGain (left, design), design);
    left = left * gains.left * design.makeup;
}

// dualMono blends the per-channel detectors (1) against the linked one (0). All three states
// advance on every sample, so the blend can move without a jump.
KLOMPAR_INLINE void compressStereo (float& left, float& right, float dualMono, DetectorGains& gains,
                            const CompressorDesign& design) noexcept
{
    const auto targetLeft = compressorTargetGain (left, design);
    const auto targetRight = compressorTargetGain (right, design);
    const auto leftLouder = std::max (std::fabs (left), 1e-12f) > std::max (std::fabs (right), 1e-12f);
    gains.left = smoothCompressorGain (gains.left, targetLeft, design);
    gains.right = smoothCompressorGain (gains.right, targetRight, design);
    gains.linked = smoothCompressorGain (gains.linked, leftLouder ? targetLeft : targetRight, design);

    const auto madeUpLeft = design.makeup * left;
    const auto madeUpRight = design.makeup * right;
    left = madeUpLeft * dualMono * gains.left + madeUpLeft * (1.0f - dualMono) * gains.linked;
    right = madeUpRight * dualMono * gains.right + madeUpRight * (1.0f - dualMono) * gains.linked;
}

//==============================================================================
// Limiter: instant attack to the ceiling, one-pole release, then a hard clip.
struct LimiterShape
{
    float ceiling;  // linear
    float hardClip; // linear
};

// ceiling / |x| above the ceiling, exactly 1 at or below it (and for NaN).
KLOMPAR_INLINE float limiterTargetGain (float x, float ceiling) noexcept
{
    return ceiling / std::max (ceiling, std::fabs (x));
}

KLOMPAR_INLINE float limiterGainStep (float gain, float target, float release) noexcept
{
    return gain > target ? target : (1.0f - release) * target + release * gain;
}

KLOMPAR_INLINE float hardClip (float x, float limit) noexcept { return std::clamp (x, -limit, limit); }

// onWeight fades the limiter in and out (0 = untouched input).
KLOMPAR_INLINE void limitMono (float& left, float release, float onWeight, DetectorGains& gains, LimiterShape shape) noexcept
{
    gains.left = limiterGainStep (gains.left, limiterTargetGain (left, shape.ceiling), release);
    const auto y = hardClip (left * gains.left, shape.hardClip);
    left = left + (y - left) * onWeight;
}

KLOMPAR_INLINE void limitStereo (float& left, float& right, float release, float dualMono, float onWeight,
                         DetectorGains& gains, LimiterShape shape) noexcept
{
    const auto targetLeft = limiterTargetGain (left, shape.ceiling);
    const auto targetRight = limiterTargetGain (right, shape.ceiling);
    gains.left = limiterGainStep (gains.left, targetLeft, release);
    const auto y1 = hardClip (left * gains.left, shape.hardClip);
    gains.right = limiterGainStep (gains.right, targetRight, release);
    const auto y2 = hardClip (right * gains.right, shape.hardClip);
    gains.linked = limiterGainStep (gains.linked, std::fabs (left) > std::fabs (right) ? targetLeft : targetRight, release);

    const auto yLeft = hardClip (left * gains.linked, shape.hardClip) * (1.0f - dualMono) + y1 * dualMono;
    const auto yRight = hardClip (right * gains.linked, shape.hardClip) * (1.0f - dualMono) + y2 * dualMono;
    left = left + (yLeft - left) * onWeight;
    right = right + (yRight - right) * onWeight;
}

//==============================================================================
// Hand-over of the detector states when the channel mode changes: a state that is not finite
// restarts at 1; going linked, the linked detector starts from the deeper of the two
// reductions; going dual mono, both channels start from the linked one.
inline void handOverDetectors (DetectorGains& gains, bool toDualMono) noexcept
{
    for (auto* g : { &gains.left, &gains.right, &gains.linked })
        if (! std::isfinite (*g))
            *g = 1.0f;

    if (toDualMono)
        gains.left = gains.right = gains.linked;
    else
        gains.linked = std::min (gains.left, gains.right);
}

//==============================================================================
// Meters: a linear peak follower behind a 0..1 position on a decibel scale.

// Below -30 dB the lower line (0 at -80 dB), from -18 dB the upper line (1 at 0 dB), a
// smoothstep blend in between; the lines cross at -24 dB, position 0.5.
inline float meterPositionFromDecibels (float decibels) noexcept
{
    if (! (decibels > -80.0f))
        return 0.0f;

    const auto d = std::min (decibels, 0.0f);
    const auto upper = 0.5f + 0.5f * (d + 24.0f) / 24.0f;
    const auto lower = 0.5f * (d + 80.0f) / 56.0f;
    const auto s = std::clamp ((d + 30.0f) / 12.0f, 0.0f, 1.0f);
    const auto k = s * s * (3.0f - 2.0f * s);
    const auto position = lower + (upper - lower) * k;
    if (! std::isfinite (position))
        return 0.0f;
    const auto limited = std::clamp (position, 0.0f, 1.0f);
    return limited < 0.0005f ? 0.0f : limited;
}

inline float meterPositionFromLevel (float level) noexcept
{
    return meterPositionFromDecibels (20.0f * std::log10 (std::max (1e-7f, level)));
}

// Per-block release factor of the peak follower: a 100 ms time constant whatever the block size.
inline float meterReleaseFactor (double sampleRate, int blockLength) noexcept
{
    const auto seconds = sampleRate > 1.0 ? (double) blockLength / sampleRate : 0.0;
    return sampleRate > 1.0 && blockLength > 0 && seconds > 0.0 ? (float) std::exp (-seconds / (double) 0.1f) : 1.0f;
}

// One block's step: instant rise, smoothed fall. A negative or non-finite peak counts as 0.
inline void updateMeter (float& level, float& position, float peak, float factor) noexcept
{
    const auto p = std::isfinite (peak) && peak >= 0.0f ? peak : 0.0f;
    level = p >= level ? p : (1.0f - factor) * p + factor * level;
    position = meterPositionFromLevel (level);
}
} // namespace dsp
