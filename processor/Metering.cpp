#include "processor/KlomparAudioProcessor.h"

#include "processor/Dynamics.h"

// Meters: the audio thread moves them at the end of every block; this processor's own 16 ms
// timer takes over once no block has arrived for 50 ms. The two writers take turns by time and
// share the values (atomics, relaxed) without a lock.

namespace
{
constexpr double meterHoldSeconds = 0.05;       // the timer leaves the meters alone before this
constexpr double transportTimeoutSeconds = 0.2; // no block for this long: transport stopped
constexpr double maxDecayStepSeconds = 0.15;
constexpr double decayTimeConstantSeconds = 0.15;
constexpr double firstDecayStepSeconds = 1.0 / 60.0;
constexpr float meterFloorLevel = 1e-5f;        // below this on both meters they read exactly 0

double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }
} // namespace

// Audio thread: the per-block release factor, recomputed only when the rate or length changes.
float KlomparAudioProcessor::getMeterReleaseCoefficient (double sampleRate, int numSamples) noexcept
{
    if (sampleRate != meterCoefficientSampleRate || numSamples != meterCoefficientBlockSize)
    {
        meterCoefficient = dsp::meterReleaseFactor (sampleRate, numSamples);
        meterCoefficientSampleRate = sampleRate;
        meterCoefficientBlockSize = numSamples;
    }
    return meterCoefficient;
}

// Audio thread, at the end of every block (pass-through blocks included).
void KlomparAudioProcessor::updateMeters (float inputPeak, float outputPeak, double sampleRate, int numSamples) noexcept
{
    const auto factor = getMeterReleaseCoefficient (sampleRate, numSamples);
    const auto step = [factor] (std::atomic<float>& level, std::atomic<float>& position, float peak)
    {
        auto l = level.load (std::memory_order_relaxed);
        auto p = position.load (std::memory_order_relaxed);
        dsp::updateMeter (l, p, peak, factor);
        level.store (l, std::memory_order_relaxed);
        position.store (p, std::memory_order_relaxed);
    };
    step (inputPeakLevel, inputMeterLevel, inputPeak);
    step (outputPeakLevel, outputMeterLevel, outputPeak);
    lastBlockTime.store (nowSeconds(), std::memory_order_relaxed);
}

// Message thread, every 16 ms.
void KlomparAudioProcessor::timerCallback()
{
    const auto now = nowSeconds();
    const auto elapsed = now - lastBlockTime.load (std::memory_order_relaxed);

    if (elapsed >= transportTimeoutSeconds)
        hostTransportActive.store (false, std::memory_order_relaxed);

    if (elapsed < meterHoldSeconds)
    {
        lastMeterDecayTime.store (now, std::memory_order_relaxed);
        return;
    }

    const auto lastDecay = lastMeterDecayTime.load (std::memory_order_relaxed);
    const auto dt = juce::jlimit (0.0, maxDecayStepSeconds, lastDecay > 0.0 ? now - lastDecay : firstDecayStepSeconds);
    lastMeterDecayTime.store (now, std::memory_order_relaxed);

    const auto factor = (float) std::exp (-dt / decayTimeConstantSeconds);
    const auto inputLevel = inputPeakLevel.load (std::memory_order_relaxed) * factor;
    const auto outputLevel = outputPeakLevel.load (std::memory_order_relaxed) * factor;

    if (inputLevel < meterFloorLevel && outputLevel < meterFloorLevel)
    {
        for (auto* value : { &inputPeakLevel, &outputPeakLevel, &inputMeterLevel, &outputMeterLevel })
            value->store (0.0f, std::memory_order_relaxed);
        return;
    }

    inputPeakLevel.store (inputLevel, std::memory_order_relaxed);
    outputPeakLevel.store (outputLevel, std::memory_order_relaxed);
    inputMeterLevel.store (dsp::meterPositionFromLevel (inputLevel), std::memory_order_relaxed);
    outputMeterLevel.store (dsp::meterPositionFromLevel (outputLevel), std::memory_order_relaxed);
}
