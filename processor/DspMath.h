#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// A float's bit pattern and back; the compiler turns these into plain register moves, also
// within vectorised loops.
KLOMPAR_INLINE std::int32_t bitsOf (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

KLOMPAR_INLINE float floatFromBits (std::int32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// condition ? a : b through a bit mask. Written as a conditional, the compiler may move the
// computation of a or b into a branch, and loops over it no longer vectorise.
KLOMPAR_INLINE float selectFloat (bool condition, float a, float b) noexcept
{
    const auto mask = 0 - (std::int32_t) condition;
    return floatFromBits ((bitsOf (a) & mask) | (bitsOf (b) & ~mask));
}

// min (x, limit) for x >= 0 (or NaN, which gives limit), on the bit patterns: non-negative floats
// order like their bits, and an integer select does not turn into a branch.
KLOMPAR_INLINE float limitNonNegative (float x, float limit) noexcept
{
    const auto xBits = bitsOf (x), limitBits = bitsOf (limit);
    return floatFromBits (xBits < limitBits ? xBits : limitBits);
}

// The functions below use single precision only, and only operations that round the same
// everywhere (no fused multiply-add), so the default and the 256-bit builds give the same
// results to the bit while a vector instruction handles as many samples as it has float lanes.

// e^x for x in -87..0, within one unit in the last place. Branch-free: x = k ln2 + r with
// k rounded to nearest through the shifter 1.5 x 2^23 (whose last mantissa bits then hold k)
// and |r| <= ln2 / 2, e^r = 1 + r + r^2 Q(r) by a minimax polynomial (relative error 2^-28 on
// that range), then 2^k written straight into an exponent.
KLOMPAR_INLINE float expOfNonPositive (float x) noexcept
{
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693145752f; // ln2's leading 15 bits, so k ln2High is exact
    constexpr float ln2Low = 1.42860677e-6f;
    constexpr float shifter = 12582912.0f;

    const auto shifted = x * log2e + shifter;
    const auto k = shifted - shifter;
    const auto r = (x - k * ln2High) - k * ln2Low;

    auto q = 1.38146104e-3f;
    q = q * r + 8.36871099e-3f;
    q = q * r + 4.16683890e-2f;
    q = q * r + 1.66665211e-1f;
    q = q * r + 4.99999940e-1f;
    const auto expR = 1.0f + (r + r * r * q);

    const auto twoToK = floatFromBits ((bitsOf (shifted) - bitsOf (shifter) + 127) << 23);
    return expR * twoToK;
}

// tanh(x) within two units in the last place (1.52 at worst over every float); tanh(±0) = ±0,
// ±inf gives ±1, NaN stays NaN. Branch-free, so loops over it vectorise: both halves are
// computed and one is kept.
//   |x| < 0.55: x + x^3 P(x^2), a minimax polynomial with relative error 2^-29.8. The
//   correction is at most a tenth of x, so its rounding errors hardly show, and below 2^-12 it
//   vanishes in x's rounding: there tanh(x) rounds to x.
//   |x| >= 0.55: 1 - 2e / (1 + e) with e = e^(-2|x|) <= 1/3: the rounding errors of e, the sum
//   and the quotient shrink with the subtracted term. Beyond 9.1, tanh is 1 in single
//   precision; |x| is limited to 10 so e stays normal.
KLOMPAR_INLINE float tanhFloat (float x) noexcept
{
    constexpr float polynomialBelow = 0.55f, saturatedFrom = 10.0f;
    const auto magnitude = std::fabs (x);

    const auto s = magnitude * magnitude;
    auto p = -6.27423963e-3f;
    p = p * s + 2.10716799e-2f;
    p = p * s - 5.38523085e-2f;
    p = p * s + 1.33325860e-1f;
    p = p * s - 3.33333164e-1f;
    const auto nearZero = magnitude + magnitude * s * p;

    const auto e = expOfNonPositive (-2.0f * limitNonNegative (magnitude, saturatedFrom));
    const auto awayFromZero = 1.0f - (e + e) / (1.0f + e);

    return std::copysign (selectFloat (magnitude >= polynomialBelow, awayFromZero, nearZero), x);
}

// y^(-1/3) for every finite y > 0, within 0.84 units in the last place (checked over every
// float).
//  - A denormal y is scaled by 2^24 first and the result by 2^8 at the end, both exact: the
//    bit-level guess needs a normal number.
//  - The first guess: y's bit pattern read as an integer is about 2^23 (log2 y + 127), so a
//    constant minus a third of it is the pattern of y^(-1/3), at most 3.9 % off. One Newton step
//    r (4/3 - (y/3) r^3) (the cube taken as ((y r) r) r, so nothing leaves the normal range)
//    brings r within 0.31 %.
//  - r is rounded to 8 significant bits, r = M 2^k with M in [1, 2): then M^3 has at most 24 bits
//    and y 2^(3k) is an exponent shift, both exact, so d = 1 - y r^3 carries a single rounding
//    (at most 2^-24) and |d| < 0.018.
//  - y^(-1/3) = r (1 - d)^(-1/3) = r (1 + d G(d)), G a minimax polynomial on |d| <= 0.018 (error
//    below 2^-28). d's rounding moves the result by a third of a unit at most.
KLOMPAR_INLINE float inverseCubeRoot (float y) noexcept
{
    const auto denormal = y < std::numeric_limits<float>::min();
    const auto normal = y * selectFloat (denormal, 16777216.0f, 1.0f);

    // The pattern's third through a float product: 24 of its bits are plenty for a guess.
    auto r = floatFromBits (0x54a2fa8c - (std::int32_t) ((float) bitsOf (normal) * (1.0f / 3.0f)));
    r = r * (4.0f / 3.0f - normal * (1.0f / 3.0f) * r * r * r);

    constexpr std::uint32_t exponentMask = 0x7f800000u, exponentOfOne = 0x3f800000u;
    const auto rounded = ((std::uint32_t) bitsOf (r) + 0x8000u) & 0xffff0000u;
    const auto exponent = rounded & exponentMask; // k + 127 in the exponent field
    const auto m = floatFromBits ((std::int32_t) (rounded - exponent + exponentOfOne));
    const auto yTimes2To3k = floatFromBits ((std::int32_t) ((std::uint32_t) bitsOf (normal) + 3u * (exponent - exponentOfOne)));
    const auto d = 1.0f - yTimes2To3k * (m * m * m);

    auto g = 1.72896728e-1f;
    g = g * d + 2.22260892e-1f;
    g = g * d + 3.33333313e-1f;
    const auto r8 = floatFromBits ((std::int32_t) rounded);
    return (r8 + r8 * (d * g)) * selectFloat (denormal, 256.0f, 1.0f);
}
} // namespace dsp
