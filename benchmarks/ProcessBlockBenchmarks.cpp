#include "processor/KlomparAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <vector>

// processBlock of a prepared processor at 48 kHz in 512-sample blocks (stereo unless the name
// says mono), on a deterministic music-like signal that keeps the compressor working. The counter
// "per_frame" is the time per frame (printed with an SI prefix: "20n" = 20 ns).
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

enum class Setup { defaults, everyStage, changeEveryBlock, everyParameterAutomated, copyOnly };

// Automation lanes as a host plays them: every continuous parameter takes a new value at every
// block, each lane a slow sine around a mid-range value (filters, delay and mix all in play).
// The values are worked out before timing starts.
struct AutomationLane
{
    const char* id;
    float centre, depth, blocksPerCycle;
};

const AutomationLane automationLanes[] = {
    { ParameterIds::inputGain, 3.0f, 3.0f, 37.0f },
    { ParameterIds::outputGain, -2.0f, 2.0f, 41.0f },
    { ParameterIds::klmpPedalSensitivity, 5.0f, 2.0f, 43.0f },
    { ParameterIds::klmpPedalKlmp, 50.0f, 20.0f, 47.0f },
    { ParameterIds::klmpPedalOutput, 0.0f, 4.0f, 53.0f },
    { ParameterIds::hpfHz, 120.0f, 60.0f, 59.0f },
    { ParameterIds::lpfHz, 8000.0f, 3000.0f, 61.0f },
    { ParameterIds::msDelayForPhase, 2.0f, 1.0f, 67.0f },
    { ParameterIds::globalMix, 60.0f, 20.0f, 71.0f },
};
constexpr int numAutomationLanes = (int) std::size (automationLanes);
constexpr int automatedBlocks = 1024; // the lanes repeat after this many blocks

std::vector<float> makeAutomationValues()
{
    std::vector<float> values ((size_t) (automatedBlocks * numAutomationLanes));
    for (int block = 0; block < automatedBlocks; ++block)
        for (int lane = 0; lane < numAutomationLanes; ++lane)
        {
            const auto& l = automationLanes[lane];
            const auto phase = juce::MathConstants<float>::twoPi * (float) block / l.blocksPerCycle;
            values[(size_t) (block * numAutomationLanes + lane)] = l.centre + l.depth * std::sin (phase);
        }
    return values;
}

void runProcessBlock (benchmark::State& state, Setup setup, int numChannels = 2)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KlomparAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

    if (setup == Setup::everyStage || setup == Setup::changeEveryBlock || setup == Setup::everyParameterAutomated)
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
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    int position = 0, blockIndex = 0;
    const auto automation = setup == Setup::everyParameterAutomated ? makeAutomationValues() : std::vector<float>();
    std::atomic<float>* lanes[numAutomationLanes];
    for (int lane = 0; lane < numAutomationLanes; ++lane)
        lanes[lane] = processor.parameters.getRawParameterValue (automationLanes[lane].id);

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % sourceLength;

        if (setup == Setup::changeEveryBlock)
        {
            const auto odd = (++blockIndex & 1) != 0;
            setRaw (processor, ParameterIds::inputGain, odd ? 0.5f : 0.0f);
            setRaw (processor, ParameterIds::klmpPedalKlmp, odd ? 55.0f : 50.0f);
            setRaw (processor, ParameterIds::hpfHz, odd ? 90.0f : 80.0f);
        }
        if (setup == Setup::everyParameterAutomated)
        {
            const auto* values = automation.data() + (++blockIndex % automatedBlocks) * numAutomationLanes;
            for (int lane = 0; lane < numAutomationLanes; ++lane)
                lanes[lane]->store (values[lane]);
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
BENCHMARK_CAPTURE (runProcessBlock, EveryParameterAutomated, Setup::everyParameterAutomated);
// Mono blocks: one channel per frame, so a mono frame should cost at most half a stereo one.
BENCHMARK_CAPTURE (runProcessBlock, MonoDefaultPreset, Setup::defaults, 1);
BENCHMARK_CAPTURE (runProcessBlock, MonoEveryParameterAutomated, Setup::everyParameterAutomated, 1);
BENCHMARK_CAPTURE (runProcessBlock, CopyOnlyFloor, Setup::copyOnly);

BENCHMARK_MAIN();
