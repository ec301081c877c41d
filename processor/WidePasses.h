#pragma once

#include "processor/ChainSteps.h"

// The passes of a block that are independent per sample (the compressor's detector targets, the
// saturation, the delayed mix), and runPasses, which runs a block's passes in the build that
// suits the processor. Used by BlockPasses.cpp only.
//
// Everything here also gets a build for processors with 256-bit vectors (twice the samples per
// instruction, three-operand instructions, one-instruction broadcasts), picked at run time. It
// leaves out fused multiply-add, so every operation rounds as in the default build: the same
// results to the bit. The choice is a plain flag set when the library loads (no ifunc
// resolver, which runs before the sanitizers' runtimes are ready).
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #define KLOMPAR_WIDE_VECTORS 1
 #include <immintrin.h>
#else
 #define KLOMPAR_WIDE_VECTORS 0
#endif

// Every step of the passes is inlined into both builds of runPasses; left to itself, the
// compiler may instead call a copy from the default build, once per sample.
#define KLOMPAR_INLINED __attribute__ ((always_inline))

namespace chain
{
#if KLOMPAR_WIDE_VECTORS
inline const bool wideVectors = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") != 0);
 #define KLOMPAR_DEFINE_WIDE_PASS(name, parameters, arguments)                                  \
    __attribute__ ((target ("avx2"))) inline void name##Wide parameters { name##Loop arguments; } \
    inline void name parameters { wideVectors ? name##Wide arguments : name##Loop arguments; }
#else
 #define KLOMPAR_DEFINE_WIDE_PASS(name, parameters, arguments) \
    inline void name parameters { name##Loop arguments; }
#endif

// The compressor's detector targets of samples begin..end: left, right and linked.
[[gnu::always_inline]] inline void stereoDetectorTargetsLoop (const float* __restrict left, const float* __restrict right,
                                                              float* __restrict targetLeft, float* __restrict targetRight,
                                                              float* __restrict targetLinked, int begin, int end,
                                                              const dsp::CompressorDesign design)
{
    for (int i = begin; i < end; ++i)
    {
        const auto l = left[i], r = right[i];
        const auto tl = dsp::compressorTargetGain (l, design);
        const auto tr = dsp::compressorTargetGain (r, design);
        const auto leftLouder = std::max (std::fabs (l), 1e-12f) > std::max (std::fabs (r), 1e-12f);
        targetLeft[i] = tl;
        targetRight[i] = tr;
        targetLinked[i] = dsp::selectFloat (leftLouder, tl, tr);
    }
}

[[gnu::always_inline]] inline void monoDetectorTargetsLoop (const float* __restrict samples, float* __restrict targets,
                                                            int begin, int end, const dsp::CompressorDesign design)
{
    for (int i = begin; i < end; ++i)
        targets[i] = dsp::compressorTargetGain (samples[i], design);
}

[[gnu::always_inline]] inline void saturateLoop (float* samples, int n)
{
    for (int i = 0; i < n; ++i)
        samples[i] = dsp::tanhFloat (saturationDrive * samples[i]);
}

// Saturation only where the effect is on (a bypass fading in or out within the block).
[[gnu::always_inline]] inline void saturateWhereLoop (float* samples, const float* wetEnable, int n)
{
    for (int i = 0; i < n; ++i)
        samples[i] = dsp::selectFloat (wetEnable[i] > audibleWeight, dsp::tanhFloat (saturationDrive * samples[i]), samples[i]);
}

// The phase delay's linear interpolation, polarity and the dry/wet mix of one sample. A delayed
// sample that is not finite is noted (the wet path then restarts); the output falls back to
// the dry sample wherever the mix is not finite.
[[gnu::always_inline]] inline float mixDelayed (float newer, float older, float x, float fraction, float polarity,
                                                float wetAmount, int& nonFinite) noexcept
{
    const auto delayed = (newer + fraction * (older - newer)) * polarity;
    const auto mixed = x + wetAmount * (delayed - x);
    nonFinite |= isFiniteValue (delayed) ? 0 : 1;
    return dsp::selectFloat (isFiniteValue (mixed), mixed, x);
}

// ring[(start - i) & mask] = wet[i] for samples begin..end. The positions fall by one per
// sample, so the samples go in as reversed runs, each ending where the ring wraps; a run is a
// plain loop that vectorises.
[[gnu::always_inline]] inline void copyIntoRing (float* __restrict ring, int start, int mask, const float* __restrict wet,
                                                 int begin, int end) noexcept
{
    for (int i = begin; i < end;)
    {
        const auto position = (start - i) & mask;
        const auto length = std::min (end - i, position + 1);
        float* __restrict run = ring + position;
        const float* __restrict source = wet + i;
        for (int k = 0; k < length; ++k)
            run[-k] = source[k];
        i += length;
    }
}

// The mix of samples begin..end of one channel while the delay moves: each sample's taps lie
// whole and whole + 1 samples back in the ring, which already holds this block's wet samples.
struct MovingTaps
{
    const float* ring;
    int start, mask;
    const float *whole, *fraction, *polarity, *mix, *wetEnable, *input;
    float* out;
};

[[gnu::always_inline]] inline int mixMovingTapsLoop (const MovingTaps& t, int begin, int end) noexcept
{
    auto nonFinite = 0;
    for (int i = begin; i < end; ++i)
    {
        const auto position = t.start - i + (int) t.whole[i];
        t.out[i] = mixDelayed (t.ring[position & t.mask], t.ring[(position + 1) & t.mask], t.input[i], t.fraction[i],
                               t.polarity[i], t.mix[i] * t.wetEnable[i], nonFinite);
    }
    return nonFinite;
}

#if KLOMPAR_WIDE_VECTORS
// Eight samples at a time, the taps gathered from the ring; the arithmetic is mixDelayed's,
// operation for operation.
__attribute__ ((target ("avx2"))) inline __m256 isFinite (__m256 x) noexcept
{
    const auto magnitude = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
    return _mm256_cmp_ps (magnitude, _mm256_set1_ps (std::numeric_limits<float>::max()), _CMP_LE_OQ);
}

__attribute__ ((target ("avx2"))) inline int mixMovingTapsWide (const MovingTaps& t, int begin, int end) noexcept
{
    const auto mask = _mm256_set1_epi32 (t.mask), one = _mm256_set1_epi32 (1);
    auto notFinite = _mm256_setzero_ps();
    auto i = begin;
    for (; i + 8 <= end; i += 8)
    {
        const auto offsets = _mm256_sub_epi32 (_mm256_set1_epi32 (t.start - i), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
        const auto position = _mm256_add_epi32 (offsets, _mm256_cvttps_epi32 (_mm256_loadu_ps (t.whole + i)));
        const auto newer = _mm256_i32gather_ps (t.ring, _mm256_and_si256 (position, mask), 4);
        const auto older = _mm256_i32gather_ps (t.ring, _mm256_and_si256 (_mm256_add_epi32 (position, one), mask), 4);
        const auto x = _mm256_loadu_ps (t.input + i);
        const auto wetAmount = _mm256_mul_ps (_mm256_loadu_ps (t.mix + i), _mm256_loadu_ps (t.wetEnable + i));
        const auto delayed = _mm256_mul_ps (_mm256_add_ps (newer, _mm256_mul_ps (_mm256_loadu_ps (t.fraction + i),
                                                                                  _mm256_sub_ps (older, newer))),
                                            _mm256_loadu_ps (t.polarity + i));
        const auto mixed = _mm256_add_ps (x, _mm256_mul_ps (wetAmount, _mm256_sub_ps (delayed, x)));
        notFinite = _mm256_or_ps (notFinite, _mm256_xor_ps (isFinite (delayed), _mm256_castsi256_ps (_mm256_set1_epi32 (-1))));
        _mm256_storeu_ps (t.out + i, _mm256_blendv_ps (x, mixed, isFinite (mixed)));
    }
    return (_mm256_movemask_ps (notFinite) != 0 ? 1 : 0) | mixMovingTapsLoop (t, i, end);
}
#endif

inline int mixMovingTaps (const MovingTaps& taps, int begin, int end) noexcept
{
#if KLOMPAR_WIDE_VECTORS
    if (wideVectors)
        return mixMovingTapsWide (taps, begin, end);
#endif
    return mixMovingTapsLoop (taps, begin, end);
}

// Runs a block's passes (a callable whose steps are all inlined into it) in the build that suits
// the processor.
template <class Passes>
[[gnu::noinline]] void runPassesLoop (const Passes& passes) { passes(); }

#if KLOMPAR_WIDE_VECTORS
template <class Passes>
__attribute__ ((target ("avx2"), noinline)) void runPassesWide (const Passes& passes) { passes(); }
#endif

template <class Passes>
void runPasses (const Passes& passes)
{
#if KLOMPAR_WIDE_VECTORS
    if (wideVectors)
        return runPassesWide (passes);
#endif
    runPassesLoop (passes);
}

KLOMPAR_DEFINE_WIDE_PASS (stereoDetectorTargets,
                          (const float* left, const float* right, float* targetLeft, float* targetRight, float* targetLinked,
                           int begin, int end, const dsp::CompressorDesign design),
                          (left, right, targetLeft, targetRight, targetLinked, begin, end, design))
KLOMPAR_DEFINE_WIDE_PASS (monoDetectorTargets,
                          (const float* samples, float* targets, int begin, int end, const dsp::CompressorDesign design),
                          (samples, targets, begin, end, design))
KLOMPAR_DEFINE_WIDE_PASS (saturate, (float* samples, int n), (samples, n))
KLOMPAR_DEFINE_WIDE_PASS (saturateWhere, (float* samples, const float* wetEnable, int n), (samples, wetEnable, n))
} // namespace chain

