#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

// Host-free arithmetic of the audio path, so tests can call it with exact inputs.
namespace dsp
{
// Decibels to linear gain; exactly 0 at or below -100 dB.
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// Rounds to the nearest integer with halves away from zero, limited to lo..hi.
inline int roundedIndex (float value, int lo, int hi) noexcept
{
    return std::clamp ((int) std::round (value), lo, hi);
}

// Reads a parameter's raw value once: a missing or non-finite value takes the default, and the
// result is limited to the parameter's range.
inline float readRawParameter (const std::atomic<float>* raw, float defaultValue, float minimum, float maximum) noexcept
{
    auto value = raw != nullptr ? raw->load (std::memory_order_relaxed) : defaultValue;
    if (! std::isfinite (value))
        value = defaultValue;
    return std::clamp (value, minimum, maximum);
}

// One-pole release coefficient of the limiter: 10 ms for Aggro (mode 2), 150 ms otherwise.
inline float limiterReleaseCoefficient (int mode, float sampleRate) noexcept
{
    const auto releaseSeconds = mode == 2 ? 0.01f : 0.15f;
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * releaseSeconds));
}
} // namespace dsp
