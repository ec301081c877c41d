#pragma once

#include <atomic>

// The audio path's block passes come in builds for three kinds of x86-64 processor: the
// default one (SSE2, 16 vector registers), one with 256-bit vectors (AVX2), and one that also
// has AVX-512's 32 registers. All three give the same samples to the bit; the fastest one the
// processor supports is chosen when the library loads. Tests narrow the choice to compare them.
namespace chain
{
enum class VectorBuild { baseline, wide, wideWithManyRegisters };

inline VectorBuild bestVectorBuild() noexcept
{
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl"))
        return VectorBuild::wideWithManyRegisters;
    if (__builtin_cpu_supports ("avx2"))
        return VectorBuild::wide;
#endif
    return VectorBuild::baseline;
}

// Read once per block. Set only while no block is being processed (tests).
inline std::atomic<VectorBuild> vectorBuildInUse { bestVectorBuild() };
} // namespace chain
