#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

// Functions of the audio path's inner loops: inlined wherever they are used, also into the
// block passes' build for 256-bit vectors, which would otherwise call the default build's
// scalar copy once per sample.
#if defined (__GNUC__) || defined (__clang__)
 #define KLOMPAR_INLINE [[gnu::always_inline]] inline
#else
 #define KLOMPAR_INLINE inline
#endif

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
// A user filter's cut-off stays below 0.49 x the sample rate (the high pass's 10..20,000 Hz
// range alone does not ensure it): at or above Nyquist the state-variable filter's design turns
// unstable and its output blows up.
inline float limitCutoffToSampleRate (float hz, float sampleRate) noexcept
{
    return std::min (hz, 0.49f * sampleRate);
}

// condition ? a : b through a bit mask. Written as a conditional, the compiler may move the
// computation of a or b into a branch, and loops over it no longer vectorise.
KLOMPAR_INLINE float selectFloat (bool condition, float a, float b) noexcept
{
    std::uint32_t aBits, bBits;
    std::memcpy (&aBits, &a, sizeof aBits);
    std::memcpy (&bBits, &b, sizeof bBits);
    const auto mask = 0u - (std::uint32_t) condition;
    const auto bits = (aBits & mask) | (bBits & ~mask);
    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

// min (x, limit) for x >= 0 (or NaN, which gives limit), on the bit patterns: non-negative floats
// order like their bits, and an integer select does not turn into a branch.
KLOMPAR_INLINE float limitNonNegative (float x, float limit) noexcept
{
    std::int32_t xBits, limitBits;
    std::memcpy (&xBits, &x, sizeof xBits);
    std::memcpy (&limitBits, &limit, sizeof limitBits);
    const auto bits = xBits < limitBits ? xBits : limitBits;
    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

// e^x for x in -708..0, in double precision to about 1e-10 relative (plenty for single-precision results). Branch-free (round to
// nearest through the 1.5 x 2^52 shifter, a degree-8 polynomial on |r| <= ln2 / 2, then the
// exponent written straight into the bits), so it costs a few nanoseconds where libm's
// single-precision functions cost ten or more.
KLOMPAR_INLINE double expOfNonPositive (double x) noexcept
{
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 0.6931471803691238;
    constexpr double ln2Low = 1.9082149292705877e-10;
    constexpr double shifter = 6755399441055744.0;

    const auto shifted = x * log2e + shifter;
    const auto k = shifted - shifter;
    const auto r = (x - k * ln2High) - k * ln2Low;

    auto p = 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;

    std::int64_t kBits;
    std::memcpy (&kBits, &shifted, sizeof kBits);
    const auto scaleBits = (std::int64_t) ((std::uint64_t) ((std::int32_t) kBits + 1023) << 52);
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof scale);
    return p * scale;
}

// tanhf(x) within float rounding (two units in the last place at most); NaN stays NaN. Below
// 2^-12 tanh(x) rounds to x in single precision; from 20 on it is 1 in double. Branch-free,
// so loops over it vectorise.
KLOMPAR_INLINE float tanhFloat (float x) noexcept
{
    const auto magnitude = std::fabs (x);
    const auto e = expOfNonPositive (-2.0 * (double) limitNonNegative (magnitude, 20.0f));
    const auto t = std::copysign ((float) ((1.0 - e) / (1.0 + e)), x);
    return selectFloat ((magnitude < 0.000244140625f) | (x != x), x, t);
}

// y^(-1/3) for a finite y > 0, within float rounding of 1 / cbrtf (y) (two units at most): a bit-level
// first guess (a few percent off), two Newton steps in single precision (four lanes per
// instruction when vectorised) and a last one in double precision. The cube is formed as
// ((y / 3) r) r r so no intermediate leaves the normal range, even for y near FLT_MAX.
KLOMPAR_INLINE float inverseCubeRoot (float y) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &y, sizeof bits);
    bits = 0x54a2fa8cu - bits / 3u;
    float r;
    std::memcpy (&r, &bits, sizeof r);

    const auto thirdF = y * (1.0f / 3.0f);
    for (int step = 0; step < 2; ++step)
        r = r * (4.0f / 3.0f - thirdF * r * r * r);

    const auto rd = (double) r;
    return (float) (rd * (4.0 / 3.0 - (double) y * (1.0 / 3.0) * rd * rd * rd));
}
} // namespace dsp
