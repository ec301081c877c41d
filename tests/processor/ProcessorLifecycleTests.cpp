#include "processor/KlomparAudioProcessor.h"
#include "processor/ProcessWideValues.h"
#include "support/HostListener.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Channel sets by channel count (0 = no bus, -1 = a disabled bus). Kept as plain numbers so the
// table holds no JUCE objects that outlive the leak detector.
juce::AudioChannelSet channelSet (int channels)
{
    return channels < 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (channels);
}

struct LayoutCase
{
    const char* description;
    int inputChannels;
    int outputChannels;
    bool accepted;
};

class BusesLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (BusesLayout, AcceptsOnlyMatchingMonoOrStereo)
{
    const auto& c = GetParam();
    KlomparAudioProcessor processor;

    juce::AudioProcessor::BusesLayout layout;
    if (c.inputChannels != 0)
        layout.inputBuses.add (channelSet (c.inputChannels));
    layout.outputBuses.add (channelSet (c.outputChannels));

    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.description;
}

INSTANTIATE_TEST_SUITE_P (Table, BusesLayout, ::testing::Values (
    LayoutCase { "mono/mono", 1, 1, true },
    LayoutCase { "stereo/stereo", 2, 2, true },
    LayoutCase { "mono/stereo", 1, 2, false },
    LayoutCase { "stereo/mono", 2, 1, false },
    LayoutCase { "three channels", 3, 3, false },
    LayoutCase { "no input bus", 0, 2, false },
    LayoutCase { "disabled", -1, -1, false }));

//==============================================================================
struct PrepareCase
{
    double sampleRate;
    int blockSize;
    double preparedRate;
    int preparedBlock;
};

class PrepareFallbacks : public ::testing::TestWithParam<PrepareCase> {};

TEST_P (PrepareFallbacks, UsesSafeRateAndBlockSize)
{
    KlomparAudioProcessor processor;
    processor.prepareToPlay (GetParam().sampleRate, GetParam().blockSize);
    EXPECT_EQ (processor.getPreparedSampleRate(), GetParam().preparedRate);
    EXPECT_EQ (processor.getPreparedBlockSize(), GetParam().preparedBlock);
}

INSTANTIATE_TEST_SUITE_P (Table, PrepareFallbacks, ::testing::Values (
    PrepareCase { 0.0, 0, 44100.0, 64 },
    PrepareCase { std::numeric_limits<double>::quiet_NaN(), -5, 44100.0, 64 },
    PrepareCase { std::numeric_limits<double>::infinity(), 128, 44100.0, 128 },
    PrepareCase { 7999.0, 32, 44100.0, 32 },
    PrepareCase { 8000.0, 512, 8000.0, 512 },
    PrepareCase { 96000.0, 1024, 96000.0, 1024 }));

//==============================================================================
juce::AudioBuffer<float> noiseBuffer (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (42);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (buffer.getMagnitude (ch, 0, buffer.getNumSamples()) != 0.0f)
            return false;
    return true;
}

TEST (ProcessorLifecycle, SilentBeforePreparationAndAfterRelease)
{
    KlomparAudioProcessor processor;
    juce::MidiBuffer midi;

    auto block = noiseBuffer (2, 256);
    processor.processBlock (block, midi);
    EXPECT_TRUE (isSilent (block)) << "before prepareToPlay";

    processor.prepareToPlay (48000.0, 256);
    block = noiseBuffer (2, 256);
    processor.processBlock (block, midi);
    EXPECT_FALSE (isSilent (block)) << "prepared";

    processor.releaseResources();
    for (int i = 0; i < 3; ++i)
    {
        block = noiseBuffer (2, 256);
        processor.processBlock (block, midi);
        EXPECT_TRUE (isSilent (block)) << "after releaseResources, block " << i;
    }
}

//==============================================================================
struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST (ProcessorNotification, TwoRequestsWithinOneTickSendOneChangeMessage)
{
    KlomparAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    // Let construction-time requests settle first.
    testing_support::runMessageLoopFor (50);
    counter.count = 0;

    processor.requestChangeNotification();
    processor.requestChangeNotification();

    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return counter.count > 0; }));
    testing_support::runMessageLoopFor (60);
    EXPECT_EQ (counter.count, 1);

    processor.removeChangeListener (&counter);
}

TEST (ProcessorNotification, ReleaseDropsAPendingRequest)
{
    KlomparAudioProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);
    testing_support::runMessageLoopFor (50);
    counter.count = 0;

    processor.requestChangeNotification();
    processor.releaseResources();
    testing_support::runMessageLoopFor (60);
    EXPECT_EQ (counter.count, 0);

    processor.removeChangeListener (&counter);
}

// Only the editor's change message goes with a release: a notice the host is owed (a change only
// the saved state shows) and a dirty recheck still arrive after the host prepares again.
TEST (ProcessorNotification, ReleaseKeepsTheHostNoticeAndTheDirtyRecheck)
{
    KlomparAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    testing_support::HostListener host;
    processor.addListener (&host);

    const struct { const char* name; std::function<void()> request; std::function<bool()> arrived; } cases[] = {
        { "host notice of the shortcuts switch",
          [&] { processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled()); },
          [&] { return host.stateChanges == 1; } },
        { "dirty recheck against a baseline the live values differ from",
          [&] {
              processor.setSlotMetadata (0, "User/Elsewhere", false, true, std::vector<float> (13, 1.0f));
              processor.handleAsyncUpdate();
              processor.requestDirtyRecheck();
          },
          [&] { return processor.isSlotDirty (0); } },
    };

    for (const auto& c : cases)
    {
        testing_support::runMessageLoopFor (50);
        host = {};
        c.request();
        processor.releaseResources();
        processor.prepareToPlay (44100.0, 128);
        EXPECT_TRUE (testing_support::runMessageLoopUntil (c.arrived, 500)) << c.name;
    }

    processor.removeListener (&host);
}

TEST (MessageThreadPoller, RunsTheCallbackOncePerTickWhenPending)
{
    int calls = 0;
    Ombrix::rt::MessageThreadPoller poller ([&] { ++calls; });

    poller.timerCallback();
    EXPECT_EQ (calls, 0);

    poller.pending = true;
    poller.pending = true;
    poller.timerCallback();
    poller.timerCallback();
    EXPECT_EQ (calls, 1);
}

TEST (ProcessWideValues, LimiterConstants)
{
    EXPECT_FLOAT_EQ (Ombrix::limiterCeiling, 0.99884939f);
    EXPECT_FLOAT_EQ (Ombrix::limiterHardClip, 0.99965465f);
    EXPECT_EQ (Ombrix::automationParameterProperty.toString(), "ombAaxAutomationParameter");
}
} // namespace
