#pragma once

#include "processor/ChainSteps.h"
#include "processor/VectorBuild.h"

// The passes of a block that are independent per sample (the compressor's detector targets, the
// saturation, the delayed mix), and runPasses, which runs a block's passes in the build that
// suits the processor. Used by BlockPasses.cpp only.
//
// Everything here also gets a build for processors with 256-bit vectors (twice the samples per
// instruction, three-operand instructions, one-instruction broadcasts), and one for processors
// with AVX-512 (the same vector width, but 32 registers: the recursive stages' states then stay
// in registers instead of going to the stack each step). Both leave out fused multiply-add, so every
// operation rounds as in the default build: the same results to the bit. The choice
// (VectorBuild.h) is a plain value set when the library loads (no ifunc resolver, which runs
// before the sanitizers' runtimes are ready).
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
 // 256-bit vectors also in the AVX-512 build: 512-bit ones would slow the clock on some
 // processors and buy little over blocks of a few hundred samples.
 #define KLOMPAR_TARGET_WIDE __attribute__ ((target ("avx2")))
 #define KLOMPAR_TARGET_MANY_REGISTERS __attribute__ ((target ("avx2,avx512f,avx512vl,prefer-vector-width=256")))

 #define KLOMPAR_DEFINE_WIDE_PASS(name, parameters, arguments)                                           \
    KLOMPAR_TARGET_WIDE inline void name##Wide parameters { name##Loop arguments; }                       \
    KLOMPAR_TARGET_MANY_REGISTERS inline void name##ManyRegisters parameters { name##Loop arguments; }    \
    inline void name parameters                                                                           \
    {                                                                                                     \
        switch (vectorBuildInUse.load (std::memory_order_relaxed))                                        \
        {                                                                                                 \
            case VectorBuild::wideWithManyRegisters: return name##ManyRegisters arguments;                \
            case VectorBuild::wide: return name##Wide arguments;                                          \
            case VectorBuild::baseline: break;                                                            \
        }                                                                                                 \
        name##Loop arguments;                                                                             \
    }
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

// Whether every sample of x[0..count) lies at or below the threshold (NaN counts as above), so
// that every target is 1 and the arithmetic can be skipped: quiet passages cost little. A
// comparison per sample and one branch for all of them, which the processor predicts well:
// music stays above or below the threshold for many samples at a time.
[[gnu::always_inline]] inline bool noneAboveThreshold (const float* x, int count, const dsp::CompressorDesign& design)
{
    return std::max (peakMagnitude (x, count), 1e-12f) <= design.threshold;
}

// The same for stereo frames (left, right side by side), into records of four: left, right,
// linked, and a 1 that keeps the gain states' unused lane at rest. The targets are worked out
// over the frames as they lie (a plain loop that vectorises), then arranged two frames at a time.
[[gnu::always_inline]] inline void stereoDetectorTargetFramesLoop (const float* __restrict frames, float* __restrict records,
                                                                   int begin, int end, const dsp::CompressorDesign design)
{
    constexpr int mostFrames = 16;
    alignas (16) float targets[2 * mostFrames];
    for (int first = begin; first < end; first += mostFrames)
    {
        const auto count = std::min (mostFrames, end - first);
        const auto* x = frames + 2 * first;
        auto* out = records + 4 * first;

        if (noneAboveThreshold (x, 2 * count, design))
        {
            for (int j = 0; j < 4 * count; ++j)
                out[j] = 1.0f;
            continue;
        }

        for (int j = 0; j < 2 * count; ++j)
            targets[j] = dsp::compressorTargetGain (x[j], design);

        int i = 0;
    #if KLOMPAR_STEREO_LANES
        const auto floor = _mm_set1_ps (1e-12f);
        const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto oddLanes = _mm_castsi128_ps (_mm_setr_epi32 (0, -1, 0, -1));
        const auto onesInOddLanes = _mm_setr_ps (0.0f, 1.0f, 0.0f, 1.0f);
        for (; i + 2 <= count; i += 2)
        {
            const auto t = _mm_load_ps (targets + 2 * i);                          // tl0 tr0 tl1 tr1
            const auto swapped = _mm_shuffle_ps (t, t, _MM_SHUFFLE (2, 3, 0, 1));  // tr0 tl0 tr1 tl1
            const auto level = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (x + 2 * i), magnitudeMask), floor);
            const auto leftLouder = _mm_cmpgt_ps (level, _mm_shuffle_ps (level, level, _MM_SHUFFLE (2, 3, 0, 1)));
            const auto linked = _mm_or_ps (_mm_and_ps (leftLouder, t), _mm_andnot_ps (leftLouder, swapped));
            const auto linkedAndOne = _mm_or_ps (_mm_andnot_ps (oddLanes, linked), onesInOddLanes); // lk0 1 lk1 1
            _mm_storeu_ps (out + 4 * i, _mm_shuffle_ps (t, linkedAndOne, _MM_SHUFFLE (1, 0, 1, 0)));
            _mm_storeu_ps (out + 4 * i + 4, _mm_shuffle_ps (t, linkedAndOne, _MM_SHUFFLE (3, 2, 3, 2)));
        }
    #endif
        for (; i < count; ++i)
        {
            const auto l = x[2 * i], r = x[2 * i + 1];
            const auto leftLouder = std::max (std::fabs (l), 1e-12f) > std::max (std::fabs (r), 1e-12f);
            out[4 * i] = targets[2 * i];
            out[4 * i + 1] = targets[2 * i + 1];
            out[4 * i + 2] = dsp::selectFloat (leftLouder, targets[2 * i], targets[2 * i + 1]);
            out[4 * i + 3] = 1.0f;
        }
    }
}

// The dry input (non-finite samples become 0) of samples begin..end, and after the input gain
// as stereo frames. Returns the largest finite magnitude after the gain (the input meter's).
template <class Gain>
[[gnu::always_inline]] inline float stereoInputFramesLoop (const float* __restrict left, const float* __restrict right,
                                                           float* __restrict dryLeft, float* __restrict dryRight,
                                                           const Gain& gain, float* __restrict frames, int begin, int end)
{
    // The peak as a maximum over the magnitudes' bit patterns (they order like the values),
    // non-finite ones counted as 0: an integer maximum, which vectorises.
    const auto finiteMagnitudeBits = [] (float x) KLOMPAR_INLINED
    {
        std::int32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        bits &= 0x7fffffff;
        return bits <= 0x7f7fffff ? bits : 0;
    };
    std::int32_t largest = 0;
    for (int i = begin; i < end; ++i)
    {
        const auto l = dsp::selectFloat (isFiniteValue (left[i]), left[i], 0.0f);
        const auto r = dsp::selectFloat (isFiniteValue (right[i]), right[i], 0.0f);
        dryLeft[i] = l;
        dryRight[i] = r;
        const auto gainedLeft = l * gain[i], gainedRight = r * gain[i];
        frames[2 * i] = gainedLeft;
        frames[2 * i + 1] = gainedRight;
        largest = std::max (largest, std::max (finiteMagnitudeBits (gainedLeft), finiteMagnitudeBits (gainedRight)));
    }
    float peak;
    std::memcpy (&peak, &largest, sizeof peak);
    return peak;
}

// Stereo frames back into one array per channel.
[[gnu::always_inline]] inline void splitFrames (const float* __restrict frames, float* __restrict left, float* __restrict right, int n)
{
    for (int i = 0; i < n; ++i)
    {
        left[i] = frames[2 * i];
        right[i] = frames[2 * i + 1];
    }
}

[[gnu::always_inline]] inline void monoDetectorTargetsLoop (const float* __restrict samples, float* __restrict targets,
                                                            int begin, int end, const dsp::CompressorDesign design)
{
    if (noneAboveThreshold (samples + begin, end - begin, design))
    {
        for (int i = begin; i < end; ++i)
            targets[i] = 1.0f;
        return;
    }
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

// saturateWhereLoop for stereo frames begin..end.
[[gnu::always_inline]] inline void saturateFramesWhereLoop (float* __restrict frames, const float* __restrict wetEnable, int begin, int end)
{
    for (int i = begin; i < end; ++i)
    {
        const auto on = wetEnable[i] > audibleWeight;
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& x = frames[2 * i + ch];
            x = dsp::selectFloat (on, dsp::tanhFloat (saturationDrive * x), x);
        }
    }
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

// wet[-j] = ring[(start + j) & mask] for j = 1..count: the samples of the previous blocks, the
// latest first, ahead of this block's. The positions rise by one per sample, so they come out as
// reversed runs, each ending where the ring wraps.
[[gnu::always_inline]] inline void copyFromRing (const float* __restrict ring, int start, int mask, float* __restrict wet,
                                                 int count) noexcept
{
    for (int j = 1; j <= count;)
    {
        const auto position = (start + j) & mask;
        const auto length = std::min (count - j + 1, mask + 1 - position);
        const float* __restrict run = ring + position;
        float* __restrict destination = wet - j;
        for (int k = 0; k < length; ++k)
            destination[-k] = run[k];
        j += length;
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
KLOMPAR_TARGET_WIDE inline __m256 isFinite (__m256 x) noexcept
{
    const auto magnitude = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
    return _mm256_cmp_ps (magnitude, _mm256_set1_ps (std::numeric_limits<float>::max()), _CMP_LE_OQ);
}

KLOMPAR_TARGET_WIDE inline int mixMovingTapsWide (const MovingTaps& t, int begin, int end) noexcept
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
    if (vectorBuildInUse.load (std::memory_order_relaxed) != VectorBuild::baseline)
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
[[gnu::noinline]] KLOMPAR_TARGET_WIDE void runPassesWide (const Passes& passes) { passes(); }

template <class Passes>
[[gnu::noinline]] KLOMPAR_TARGET_MANY_REGISTERS void runPassesManyRegisters (const Passes& passes) { passes(); }
#endif

template <class Passes>
void runPasses (const Passes& passes)
{
#if KLOMPAR_WIDE_VECTORS
    switch (vectorBuildInUse.load (std::memory_order_relaxed))
    {
        case VectorBuild::wideWithManyRegisters: return runPassesManyRegisters (passes);
        case VectorBuild::wide: return runPassesWide (passes);
        case VectorBuild::baseline: break;
    }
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

