#include "AudioTestSupport.h"

#include "processor/VectorBuild.h"

#include <gtest/gtest.h>

using namespace audio_test;
namespace ids = ParameterIds;

// Blocks where ramps move run as passes over the block reading rendered ramp tracks; the
// sample-by-sample loop is the reference. Several seconds of a render in which every parameter
// is automated (continuous ones at every block, switches now and then) must give the same
// samples and meters. Held automation (new values every few blocks) lets the ramps settle, so
// steady blocks of every kind run between the moving ones and carry the filter and gain states
// from one to the other.
namespace
{
struct AutomatedCase
{
    const char* description;
    int channels;
    int blockSize; // 100 is no whole number of refresh periods or chunks; 2048 outruns the delay's ring
    int heldBlocks = 1; // the automation takes new values every this many blocks
};

void PrintTo (const AutomatedCase& c, std::ostream* os) { *os << c.description; }

class AutomatedRender : public ::testing::TestWithParam<AutomatedCase> {};

// Block b's parameter values: slow sines for the continuous parameters, with the filters
// passing through their off positions, and switches that flip every few dozen blocks.
void automate (KlomparAudioProcessor& p, int b)
{
    const auto wave = [b] (float blocksPerCycle) { return std::sin (juce::MathConstants<float>::twoPi * (float) b / blocksPerCycle); };
    setRaw (p, ids::inputGain, 12.0f * wave (37.0f));
    setRaw (p, ids::outputGain, 6.0f * wave (41.0f));
    setRaw (p, ids::klmpPedalSensitivity, 5.0f + 5.0f * wave (43.0f));
    setRaw (p, ids::klmpPedalKlmp, 50.0f + 50.0f * wave (47.0f));
    setRaw (p, ids::klmpPedalOutput, 8.0f * wave (53.0f));
    setRaw (p, ids::hpfHz, wave (59.0f) > 0.8f ? 0.0f : 200.0f + 180.0f * wave (13.0f));
    setRaw (p, ids::lpfHz, wave (61.0f) > 0.8f ? 20001.0f : 8000.0f + 6000.0f * wave (11.0f));
    setRaw (p, ids::msDelayForPhase, 3.0f + 3.0f * wave (67.0f));
    setRaw (p, ids::globalMix, 50.0f + 50.0f * wave (71.0f));
    setRaw (p, ids::bypassOn, (b / 50) % 4 == 3 ? 1.0f : 0.0f);
    setRaw (p, ids::wetPolarity, (float) ((b / 37) % 2));
    setRaw (p, ids::filterButton, (float) ((b / 23) % 2));
    setRaw (p, ids::limiterButton, (float) ((b / 29) % 3));
    setRaw (p, ids::channelMode, (float) ((b / 31) % 2));
}

TEST_P (AutomatedRender, MatchesTheSampleBySampleReference)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int seconds = 4;

    KlomparAudioProcessor passes, reference;
    reference.setSampleBySampleReference (true);
    for (auto* p : { &passes, &reference })
        prepare (*p, rate, c.blockSize);

    auto a = noise (c.channels, (int) rate * seconds, 0.5f, 21);
    for (int ch = 0; ch < c.channels; ++ch)
        a.applyGainRamp (ch, 0, a.getNumSamples(), 0.1f, 1.5f); // from below the threshold into the limiter
    auto b = a;

    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < a.getNumSamples(); start += c.blockSize, ++block)
    {
        const auto length = std::min (c.blockSize, a.getNumSamples() - start);
        for (auto* p : { &passes, &reference })
            automate (*p, block / c.heldBlocks);
        juce::AudioBuffer<float> blockA (a.getArrayOfWritePointers(), c.channels, start, length);
        juce::AudioBuffer<float> blockB (b.getArrayOfWritePointers(), c.channels, start, length);
        passes.processBlock (blockA, midi);
        reference.processBlock (blockB, midi);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = start; i < start + length; ++i)
                ASSERT_FLOAT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << c.description << " ch " << ch << " i " << i;
        ASSERT_FLOAT_EQ (passes.getInputMeterLevel(), reference.getInputMeterLevel()) << block;
        ASSERT_FLOAT_EQ (passes.getOutputMeterLevel(), reference.getOutputMeterLevel()) << block;
    }
    EXPECT_TRUE (allFinite (a));
}

INSTANTIATE_TEST_SUITE_P (Table, AutomatedRender, ::testing::Values (
    AutomatedCase { "stereo", 2, 512 },
    AutomatedCase { "stereo, odd blocks", 2, 100 },
    AutomatedCase { "stereo, long blocks", 2, 2048 },
    AutomatedCase { "stereo, held", 2, 512, 8 },
    AutomatedCase { "stereo, held, blocks shorter than the delay", 2, 64, 64 },
    AutomatedCase { "mono", 1, 512 },
    AutomatedCase { "mono, odd blocks", 1, 100 },
    AutomatedCase { "mono, held", 1, 512, 8 }));

// Switched-off filters still carry their state through steady blocks, so switching them on
// sounds as if they had run all along: the same samples as the reference.
TEST (BlockPasses, FiltersSwitchedOnAfterSteadyBlocksMatchTheReference)
{
    for (const auto channels : { 2, 1 })
    {
        constexpr int blockSize = 512, switchOnBlock = 24;
        KlomparAudioProcessor passes, reference;
        reference.setSampleBySampleReference (true);
        for (auto* p : { &passes, &reference })
            prepare (*p, 48000.0, blockSize);

        auto a = noise (channels, 32 * blockSize, 0.5f, 5);
        auto b = a;
        juce::MidiBuffer midi;
        for (int block = 0; block * blockSize < a.getNumSamples(); ++block)
        {
            if (block == switchOnBlock)
                for (auto* p : { &passes, &reference })
                {
                    setRaw (*p, ids::hpfHz, 40.0f);
                    setRaw (*p, ids::lpfHz, 3000.0f);
                }
            juce::AudioBuffer<float> blockA (a.getArrayOfWritePointers(), channels, block * blockSize, blockSize);
            juce::AudioBuffer<float> blockB (b.getArrayOfWritePointers(), channels, block * blockSize, blockSize);
            passes.processBlock (blockA, midi);
            reference.processBlock (blockB, midi);
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_FLOAT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << channels << " channels, ch " << ch << " i " << i;
    }
}

//==============================================================================
// The block passes have a build for each kind of processor (VectorBuild.h); every build this
// machine can run must give the baseline build's samples to the bit, over an automated render
// that runs steady and ramping blocks, every stage, and the short last groups of odd blocks.
class VectorBuildScope
{
public:
    explicit VectorBuildScope (chain::VectorBuild build) { chain::vectorBuildInUse = build; }
    ~VectorBuildScope() { chain::vectorBuildInUse = chain::bestVectorBuild(); }
};

juce::AudioBuffer<float> renderAutomated (chain::VectorBuild build, int channels, int blockSize)
{
    const VectorBuildScope scope (build);
    constexpr double rate = 48000.0;
    KlomparAudioProcessor p;
    prepare (p, rate, blockSize);
    auto buffer = noise (channels, (int) rate * 2, 0.5f, 33);
    for (int ch = 0; ch < channels; ++ch)
        buffer.applyGainRamp (ch, 0, buffer.getNumSamples(), 0.1f, 1.5f);

    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < buffer.getNumSamples(); start += blockSize, ++block)
    {
        automate (p, block);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, start,
                                       std::min (blockSize, buffer.getNumSamples() - start));
        p.processBlock (view, midi);
    }
    return buffer;
}

TEST (VectorBuilds, GiveTheBaselineSamplesToTheBit)
{
    using chain::VectorBuild;
    for (const auto& [channels, blockSize] : { std::pair { 2, 512 }, std::pair { 2, 100 }, std::pair { 1, 100 } })
    {
        const auto expected = renderAutomated (VectorBuild::baseline, channels, blockSize);
        for (const auto build : { VectorBuild::wide, VectorBuild::wideWithManyRegisters })
        {
            if (build > chain::bestVectorBuild())
                continue;
            const auto actual = renderAutomated (build, channels, blockSize);
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ (std::memcmp (actual.getReadPointer (ch), expected.getReadPointer (ch),
                                        sizeof (float) * (size_t) expected.getNumSamples()), 0)
                    << "build " << (int) build << ", " << channels << " channels, blocks of " << blockSize;
        }
    }
}
} // namespace
