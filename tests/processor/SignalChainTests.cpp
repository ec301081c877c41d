#include "processor/KlomparAudioProcessor.h"
#include "processor/ProcessWideValues.h"
#include "support/MessageLoop.h"
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace audio_test;
namespace ids = ParameterIds;

constexpr double rate44 = 44100.0;

TEST (SignalChain, QuietSineAtTheDefaultsComesOutNearMinus27Point4)
{
    KlomparAudioProcessor processor;
    prepare (processor, rate44, 512);
    auto buffer = sine (2, 44100, 1000.0, rate44, 0.01f); // -40 dBFS
    process (processor, buffer, 512);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (peakDecibels (buffer, ch, 22050, 22050), -27.4f, 0.1f) << ch;
}

TEST (SignalChain, MonoBufferRunsTheMonoFormsOnChannelZero)
{
    KlomparAudioProcessor mono, stereo;
    for (auto* p : { &mono, &stereo })
    {
        prepare (*p, rate44, 512);
        setRaw (*p, ids::limiterButton, 1.0f);
        setRaw (*p, ids::inputGain, 12.0f);
    }
    auto monoBuffer = sine (1, 8192, 220.0, rate44, 0.5f);
    auto stereoBuffer = sine (2, 8192, 220.0, rate44, 0.5f);
    process (mono, monoBuffer, 512);
    process (stereo, stereoBuffer, 512);

    // Equal channels make the linked stereo detectors act as the mono ones. The two forms round
    // differently by an ulp, and the 12 Hz high pass (poles next to 1) lifts that to about 1e-3.
    for (int i = 0; i < 8192; ++i)
        ASSERT_NEAR (monoBuffer.getSample (0, i), stereoBuffer.getSample (0, i), 5e-3f) << i;
    EXPECT_LE (monoBuffer.getMagnitude (0, 0, 8192), Ombrix::limiterHardClip);
}

//==============================================================================
// With the mix at 0 %, or bypassed after the 20 ms ramp, the input comes back exactly, whatever
// the wet path does; NaN and infinite samples come back as 0.
struct DryCase
{
    const char* description;
    float mix;
    bool bypass;
    float inputGainDb;
};

class DryOutput : public ::testing::TestWithParam<DryCase> {};

TEST_P (DryOutput, GivesTheInputBackExactly)
{
    const auto& c = GetParam();
    KlomparAudioProcessor processor;
    prepare (processor, rate44, 512);
    setRaw (processor, ids::globalMix, c.mix);
    setRaw (processor, ids::bypassOn, c.bypass ? 1.0f : 0.0f);
    setRaw (processor, ids::inputGain, c.inputGainDb);
    setRaw (processor, ids::hpfHz, 300.0f);
    setRaw (processor, ids::limiterButton, 2.0f);
    setRaw (processor, ids::msDelayForPhase, 2.5f);
    setRaw (processor, ids::wetPolarity, 1.0f);

    auto warmUp = noise (2, 2048, 0.5f, 1);
    process (processor, warmUp, 512);

    auto input = noise (2, 1024, 0.9f, 2);
    input.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    input.setSample (1, 20, std::numeric_limits<float>::infinity());
    input.setSample (0, 30, -std::numeric_limits<float>::infinity());
    auto output = input;
    process (processor, output, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1024; ++i)
        {
            const auto x = input.getSample (ch, i);
            ASSERT_EQ (output.getSample (ch, i), std::isfinite (x) ? x : 0.0f) << c.description << " ch " << ch << " i " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Table, DryOutput, ::testing::Values (
    DryCase { "mix 0", 0.0f, false, 0.0f },
    DryCase { "bypassed", 100.0f, true, 0.0f },
    DryCase { "bypassed at half mix", 50.0f, true, 0.0f },
    DryCase { "mix 0 with +30 dB into the wet path", 0.0f, false, 30.0f }));

//==============================================================================
// Nothing non-finite leaves the plug-in, and a wet path that overflowed recovers.
struct ExtremeCase
{
    const char* description;
    float inputGainDb, outputGainDb, pedalOutputDb, mix, amplitude;
    bool bypass;
};

class ExtremeInput : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P (ExtremeInput, NeverOutputsNaNAndRecovers)
{
    const auto& c = GetParam();
    KlomparAudioProcessor processor;
    prepare (processor, rate44, 256);
    setRaw (processor, ids::inputGain, c.inputGainDb);
    setRaw (processor, ids::outputGain, c.outputGainDb);
    setRaw (processor, ids::klmpPedalOutput, c.pedalOutputDb);
    setRaw (processor, ids::globalMix, c.mix);
    setRaw (processor, ids::bypassOn, c.bypass ? 1.0f : 0.0f);
    setRaw (processor, ids::hpfHz, 20000.0f);
    setRaw (processor, ids::lpfHz, 10.0f);
    setRaw (processor, ids::filterButton, 1.0f);
    setRaw (processor, ids::msDelayForPhase, 6.0f);

    auto loud = noise (2, 4096, c.amplitude, 3);
    loud.setSample (1, 100, std::numeric_limits<float>::quiet_NaN());
    process (processor, loud, 256);
    EXPECT_TRUE (allFinite (loud)) << c.description;

    for (auto* id : { ids::inputGain, ids::outputGain, ids::klmpPedalOutput, ids::hpfHz })
        setRaw (processor, id, 0.0f);
    setRaw (processor, ids::lpfHz, 20001.0f);
    auto normal = noise (2, 44100, 0.25f, 4);
    process (processor, normal, 256);
    EXPECT_TRUE (allFinite (normal)) << c.description;
    EXPECT_LT (normal.getMagnitude (0, 22050), 4.0f) << c.description;
}

INSTANTIATE_TEST_SUITE_P (Table, ExtremeInput, ::testing::Values (
    ExtremeCase { "huge input, +30 dB everywhere", 30.0f, 30.0f, 16.0f, 100.0f, 3e38f, false },
    ExtremeCase { "huge input at half mix", 30.0f, 30.0f, 16.0f, 50.0f, 1e38f, false },
    ExtremeCase { "huge input bypassed", 30.0f, 0.0f, 0.0f, 100.0f, 3e38f, true },
    ExtremeCase { "huge input, mix 0", 30.0f, 30.0f, 16.0f, 0.0f, 3e38f, false },
    ExtremeCase { "large input", 30.0f, 30.0f, 16.0f, 100.0f, 1e20f, false }));

// At low rates the high pass's 20 kHz setting lies above Nyquist; the filters stay stable.
class LowSampleRate : public ::testing::TestWithParam<double> {};

TEST_P (LowSampleRate, TopFilterSettingsStayStable)
{
    KlomparAudioProcessor processor;
    prepare (processor, GetParam(), 256);
    setRaw (processor, ids::hpfHz, 20000.0f);
    setRaw (processor, ids::lpfHz, 20000.0f);
    for (auto placement : { 0.0f, 1.0f })
    {
        setRaw (processor, ids::filterButton, placement);
        auto input = noise (2, 8192, 0.5f, 5);
        auto output = input;
        process (processor, output, 256);

        EXPECT_LT (output.getMagnitude (0, 8192), 4.0f);
        auto wetSamples = 0;
        for (int i = 4096; i < 8192; ++i)
            wetSamples += output.getSample (0, i) != input.getSample (0, i) ? 1 : 0;
        EXPECT_EQ (wetSamples, 4096) << "no sample fell back to the dry signal";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, LowSampleRate, ::testing::Values (8000.0, 11025.0, 22050.0, 32000.0));
} // namespace

//==============================================================================
// Steady blocks run as passes over the block, ramping blocks sample by sample; both must give
// the same samples. Changing the pedal amount makes a block ramp without changing its sound:
// the compressor works from the amount at the block start.
struct PathCase
{
    const char* description;
    int channels;
    bool everyStage;
    int blockSize; // 2048 is longer than the phase delay's ring; 100 is no whole number of chunks
};

class SteadyAndRampingPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P (SteadyAndRampingPaths, GiveTheSameSamples)
{
    const auto& c = GetParam();
    KlomparAudioProcessor steady, ramping;
    for (auto* p : { &steady, &ramping })
    {
        if (c.everyStage)
        {
            setRaw (*p, ids::hpfHz, 80.0f);
            setRaw (*p, ids::lpfHz, 12000.0f);
            setRaw (*p, ids::limiterButton, 1.0f);
            setRaw (*p, ids::msDelayForPhase, 1.5f);
            setRaw (*p, ids::channelMode, 1.0f);
            setRaw (*p, ids::globalMix, 70.0f);
            setRaw (*p, ids::inputGain, 18.0f);
        }
        prepare (*p, 48000.0, c.blockSize);
        auto warmUp = noise (c.channels, 4096, 0.4f, 11);
        process (*p, warmUp, c.blockSize);
    }

    setRaw (ramping, ids::klmpPedalKlmp, 80.0f);
    auto a = noise (c.channels, c.blockSize, 0.4f, 12);
    auto b = a;
    process (steady, a, c.blockSize);
    process (ramping, b, c.blockSize);

    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < c.blockSize; ++i)
            ASSERT_FLOAT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << c.description << " ch " << ch << " i " << i;
}

INSTANTIATE_TEST_SUITE_P (Table, SteadyAndRampingPaths, ::testing::Values (
    PathCase { "stereo defaults", 2, false, 512 },
    PathCase { "stereo, every stage", 2, true, 512 },
    PathCase { "stereo, every stage, long blocks", 2, true, 2048 },
    PathCase { "stereo, every stage, odd blocks", 2, true, 100 },
    PathCase { "mono defaults", 1, false, 512 },
    PathCase { "mono, every stage", 1, true, 512 }));

//==============================================================================
TEST (SignalChain, LongBlockRunsAsPiecesOfThePreparedSize)
{
    KlomparAudioProcessor whole, pieces;
    for (auto* p : { &whole, &pieces })
    {
        prepare (*p, rate44, 512);
        setRaw (*p, ids::limiterButton, 1.0f); // ramps through the first pieces
        setRaw (*p, ids::inputGain, 12.0f);
    }

    auto a = noise (2, 1537, 0.5f, 31);
    auto b = a;
    juce::MidiBuffer midi;
    whole.processBlock (a, midi);
    for (auto [start, length] : { std::pair { 0, 512 }, { 512, 512 }, { 1024, 512 }, { 1536, 1 } })
    {
        juce::AudioBuffer<float> piece (b.getArrayOfWritePointers(), 2, start, length);
        pieces.processBlock (piece, midi);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1537; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
    // Each piece moved the meters with its own length, as the separate calls did.
    EXPECT_EQ (whole.getInputMeterLevel(), pieces.getInputMeterLevel());
    EXPECT_EQ (whole.getOutputMeterLevel(), pieces.getOutputMeterLevel());
}

// Two processors see the same input; one changes a wet-path setting at the start of a block.
// Everything before the delay and polarity is equal in both, so the output of the one shows the
// ramp applied to the output of the other.
struct WetRampFixture : ::testing::Test
{
    KlomparAudioProcessor changed, reference;
    juce::AudioBuffer<float> a, b;

    void run (const char* id, float value, int samples)
    {
        for (auto* p : { &changed, &reference })
            prepare (*p, rate44, 4096);
        auto warmUp = noise (2, 4096, 0.3f, 41);
        auto warmUpCopy = warmUp;
        process (changed, warmUp, 4096);
        process (reference, warmUpCopy, 4096);

        setRaw (changed, id, value);
        a = noise (2, samples, 0.3f, 42);
        b = a;
        process (changed, a, 4096);
        process (reference, b, 4096);
    }
};

TEST_F (WetRampFixture, DelayGlidesToSixMillisecondsOver1014Samples)
{
    run (ids::msDelayForPhase, 6.0f, 4096);
    constexpr float fullDelay = 264.6f;

    const auto delayedReference = [this] (int i, float delay)
    {
        const auto whole = (int) std::floor (delay);
        const auto fraction = delay - (float) whole;
        const auto newer = b.getSample (0, i - whole), older = b.getSample (0, i - whole - 1);
        return newer + fraction * (older - newer);
    };

    // Halfway through the ramp, and from its end on.
    EXPECT_NEAR (a.getSample (0, 506), delayedReference (506, fullDelay * 507.0f / 1014.0f), 1e-3f);
    for (int i = 1013; i < 4096; ++i)
        ASSERT_NEAR (a.getSample (0, i), delayedReference (i, fullDelay), 1e-5f) << i;

    // The next block is steady (longer than the delay's ring): its first samples reach back
    // into the previous block.
    auto nextA = noise (2, 4096, 0.3f, 43);
    auto nextB = nextA;
    process (changed, nextA, 4096);
    process (reference, nextB, 4096);
    const auto referenceAt = [&] (int i) { return i < 0 ? b.getSample (0, 4096 + i) : nextB.getSample (0, i); };
    for (int i = 0; i < 4096; ++i)
    {
        const auto expected = referenceAt (i - 264) + 0.6f * (referenceAt (i - 265) - referenceAt (i - 264));
        ASSERT_NEAR (nextA.getSample (0, i), expected, 1e-5f) << i;
    }
}

TEST_F (WetRampFixture, PolarityTurnsOver2205SamplesThroughSilence)
{
    run (ids::wetPolarity, 1.0f, 4096);
    for (int i = 0; i < 4096; ++i)
    {
        const auto sign = i < 2205 ? 1.0f - 2.0f * (float) (i + 1) / 2205.0f : -1.0f;
        ASSERT_NEAR (a.getSample (1, i), b.getSample (1, i) * sign, 1e-4f) << i;
    }
}

TEST_F (WetRampFixture, LimiterFadesOutOver23Milliseconds)
{
    // The reference never limits; the changed one limits (Safe) until the block where it is
    // switched off, then blends its limiter out over 1014 samples at 44.1 kHz.
    for (auto* p : { &changed, &reference })
        setRaw (*p, ids::outputGain, 12.0f);
    setRaw (changed, ids::limiterButton, 1.0f);
    run (ids::limiterButton, 0.0f, 4096);

    EXPECT_LE (std::fabs (a.getSample (0, 0)), Ombrix::limiterHardClip) << "the fade starts from the limited signal";
    EXPECT_GT (b.getMagnitude (0, 0, 1000), 2.0f);
    EXPECT_NE (a.getMagnitude (0, 0, 1000), b.getMagnitude (0, 0, 1000));
    for (int i = 1013; i < 4096; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

//==============================================================================
namespace
{
// At exactly 8000 Hz the blocks use the rate the path was prepared for: a 3 ms phase delay is
// 24 samples there (not 3 ms at 44.1 kHz, which the 48-sample delay line would clamp).
TEST (SignalChain, BlocksAt8000HzUseThePreparedRate)
{
    KlomparAudioProcessor undelayed, delayed;
    setRaw (delayed, ids::msDelayForPhase, 3.0f);

    const auto input = noise (1, 16000, 0.1f, 11);
    juce::AudioBuffer<float> outputs[2] { input, input };
    int index = 0;
    for (auto* p : { &undelayed, &delayed })
    {
        prepare (*p, 8000.0, 256);
        process (*p, outputs[index++], 256);
    }

    // The lag that lines the delayed output up with the undelayed one, over the settled second half.
    int bestLag = -1;
    double bestError = std::numeric_limits<double>::max();
    for (int lag = 0; lag <= 60; ++lag)
    {
        double error = 0.0;
        for (int i = 8000; i < 16000; ++i)
            error += std::abs (outputs[1].getSample (0, i) - outputs[0].getSample (0, i - lag));
        if (error < bestError)
        {
            bestError = error;
            bestLag = lag;
        }
    }
    EXPECT_EQ (bestLag, 24);
}
} // namespace
