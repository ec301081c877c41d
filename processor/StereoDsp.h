#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <vector>

// Two-channel filters and the phase delay of the audio path. They compute exactly what the
// framework's juce::dsp::IIR::Filter, juce::dsp::StateVariableTPTFilter and linear
// juce::dsp::DelayLine compute (same formulas, same order of operations), but keep both
// channels in one small plain object: the sample loop copies them into locals, so the compiler
// keeps the states in registers and processes left and right side by side. Nothing here
// allocates after prepare().
namespace dsp
{
// Second-order section, transposed direct form II, coefficients normalised by a0.
struct StereoBiquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1[2] {}, s2[2] {};

    // Takes the six coefficients of juce::dsp::IIR::ArrayCoefficients (b0 b1 b2 a0 a1 a2).
    void setCoefficients (const std::array<float, 6>& c) noexcept
    {
        const auto a0Inverse = 1.0f / c[3];
        b0 = c[0] * a0Inverse;
        b1 = c[1] * a0Inverse;
        b2 = c[2] * a0Inverse;
        a1 = c[4] * a0Inverse;
        a2 = c[5] * a0Inverse;
    }

    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }

    [[gnu::always_inline]] float process (int channel, float x) noexcept
    {
        const auto y = b0 * x + s1[channel];
        s1[channel] = (b1 * x) - (a1 * y) + s2[channel];
        s2[channel] = (b2 * x) - (a2 * y);
        return y;
    }
};

// Resonance of the user filters: 1 / sqrt(2), a Butterworth-flat response.
inline constexpr float butterworthResonance = 0.70710678f;

// Topology-preserving state-variable filter (Zavalishin), high-pass or low-pass output.
struct StereoStateVariableFilter
{
    bool highPass = false;
    float g = 0.0f, h = 1.0f, R2 = 1.0f;
    float s1[2] {}, s2[2] {};

    // Cut-off in Hz; it must lie below half the sample rate.
    void setCutoff (float hz, double sampleRate, float resonance) noexcept
    {
        g  = (float) std::tan (juce::MathConstants<double>::pi * (double) hz / sampleRate);
        R2 = (float) (1.0 / (double) resonance);
        h  = (float) (1.0 / (1.0 + R2 * g + g * g));
    }

    void reset() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }

    [[gnu::always_inline]] float process (int channel, float x) noexcept
    {
        auto& ls1 = s1[channel];
        auto& ls2 = s2[channel];
        const auto yHP = h * (x - ls1 * (g + R2) - ls2);
        const auto yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;
        const auto yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;
        return highPass ? yHP : yLP;
    }
};

// Fractional delay with linear interpolation: a delay of 0 returns the sample just pushed.
// The ring holds a power-of-two number of samples, so wrapping is a mask.
class StereoDelayLine
{
public:
    // Allocates; call from prepareToPlay only.
    void prepare (int maximumDelaySamples)
    {
        size = 4;
        while (size < maximumDelaySamples + 2)
            size *= 2;
        for (auto& channel : ring)
            channel.assign ((size_t) size, 0.0f);
        mask = size - 1;
        position = 0;
    }

    void reset() noexcept
    {
        for (auto& channel : ring)
            std::fill (channel.begin(), channel.end(), 0.0f);
        position = 0;
    }

    // The ring's write position; the sample loop keeps a local copy and hands it back.
    int getPosition() const noexcept { return position; }
    void setPosition (int newPosition) noexcept { position = newPosition & mask; }
    int getMask() const noexcept { return mask; }
    int getSize() const noexcept { return size; }
    float* getChannel (int channel) noexcept { return ring[(size_t) channel].data(); }

    // Writes x at the position, reads the delayed sample. The caller steps the position down
    // by one (masked) after both channels of a sample are done.
    [[gnu::always_inline]] static float pushAndRead (float* channel, int position, int mask, int wholeDelay, float fraction, float x) noexcept
    {
        channel[position] = x;
        const auto newer = channel[(position + wholeDelay) & mask];
        const auto older = channel[(position + wholeDelay + 1) & mask];
        return newer + fraction * (older - newer);
    }

private:
    std::array<std::vector<float>, 2> ring;
    int size = 0, mask = 0, position = 0;
};
} // namespace dsp
