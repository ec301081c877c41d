#include "processor/KlomparAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// processBlock of a prepared stereo processor at 48 kHz in 512-sample blocks, on a deterministic
// music-like signal that keeps the compressor working. The counter "per_frame" is the time per
// stereo frame (printed with an SI prefix: "20n" = 20 ns).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int sourceLength = 1 << 17; // about 2.7 s, a whole number of blocks

// Decaying plucked chords over a kick-like thump and a little noise, peaking near -6 dBFS with
// quieter passages, so the compressor's detector moves in and out of reduction.
juce::AudioBuffer<float> makeMusicLikeSignal()
{
    juce::AudioBuffer<float> signal (2, sourceLength);
    juce::Random random (1234);
    const double notes[] = { 110.0, 164.8, 220.0, 277.2, 329.6 };
    for (int i = 0; i < sourceLength; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto beat = std::fmod (t, 0.5);
        const auto chord = std::exp (-beat * 6.0);
        auto left = 0.0, right = 0.0;
        for (int n = 0; n < 5; ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * notes[n] * t;
            left += 0.09 * chord * std::sin (phase);
            right += 0.09 * chord * std::sin (phase * 1.003 + 0.4 * n);
        }
        const auto kick = 0.35 * std::exp (-beat * 30.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * beat);
        const auto hiss = 0.01 * (random.nextDouble() * 2.0 - 1.0);
        signal.setSample (0, i, (float) (left + kick + hiss));
        signal.setSample (1, i, (float) (right + kick - hiss));
    }
    return signal;
}

const juce::AudioBuffer<float>& musicLikeSignal()
{
    static const auto signal = makeMusicLikeSignal();
    return signal;
}

void setRaw (KlomparAudioProcessor& processor, const char* id, float value)
{
    processor.parameters.getRawParameterValue (id)->store (value);
}

enum class Setup { defaults, everyStage, changeEveryBlock, copyOnly };

void runProcessBlock (benchmark::State& state, Setup setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KlomparAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

    if (setup == Setup::everyStage || setup == Setup::changeEveryBlock)
    {
        namespace ids = ParameterIds;
        setRaw (processor, ids::hpfHz, 80.0f);
        setRaw (processor, ids::lpfHz, 12000.0f);
        setRaw (processor, ids::limiterButton, 1.0f);
        setRaw (processor, ids::msDelayForPhase, 1.5f);
        setRaw (processor, ids::channelMode, 1.0f);
        setRaw (processor, ids::globalMix, 70.0f);
    }
    processor.prepareToPlay (sampleRate, blockSize);

    const auto& source = musicLikeSignal();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0, blockIndex = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % sourceLength;

        if (setup == Setup::changeEveryBlock)
        {
            const auto odd = (++blockIndex & 1) != 0;
            setRaw (processor, ParameterIds::inputGain, odd ? 0.5f : 0.0f);
            setRaw (processor, ParameterIds::klmpPedalKlmp, odd ? 55.0f : 50.0f);
            setRaw (processor, ParameterIds::hpfHz, odd ? 90.0f : 80.0f);
        }

        if (setup != Setup::copyOnly)
            processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE (runProcessBlock, DefaultPreset, Setup::defaults);
BENCHMARK_CAPTURE (runProcessBlock, EveryStageActive, Setup::everyStage);
BENCHMARK_CAPTURE (runProcessBlock, ParameterChangeEveryBlock, Setup::changeEveryBlock);
BENCHMARK_CAPTURE (runProcessBlock, CopyOnlyFloor, Setup::copyOnly);

BENCHMARK_MAIN();
