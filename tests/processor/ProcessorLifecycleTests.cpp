#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/ProcessWideValues.h"
#include "support/HostListener.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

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

//==============================================================================
// Hosts may create, restore and destroy the plug-in on a thread of their own while the message
// thread runs the processor's timers. CI also runs these under ThreadSanitizer.

// Waits, without sleeping long, for a flag another thread raises; false after timeoutMs.
bool waitFor (const std::atomic<bool>& flag, int timeoutMs)
{
    for (int waited = 0; ! flag; ++waited)
    {
        if (waited >= timeoutMs)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

// A host listener that is still busy with the processor's notice of a restored state (on the
// message thread, inside the processor's timer) when the host's own thread deletes the processor.
struct BusyHostListener final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.nonParameterStateChanged || noticeArrived.exchange (true))
            return;

        waitFor (deleting, 2000);
        // Long enough for a deletion that does not wait for this callback to finish.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        deletedWhileBusy = deleted.load();
    }

    std::atomic<bool> noticeArrived { false }, deleting { false }, deleted { false }, deletedWhileBusy { false };
};

TEST (ProcessorTeardown, DeletionOffTheMessageThreadWaitsForARunningCallback)
{
    BusyHostListener listener;

    std::thread host ([&listener]
    {
        auto processor = std::make_unique<KlomparAudioProcessor>();
        processor->addListener (&listener);
        processor->setUiShortcutsEnabled (false); // the host hears of it on the notifier's next tick

        waitFor (listener.noticeArrived, 5000);
        listener.deleting = true;
        processor.reset();
        listener.deleted = true;
    });

    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return listener.deleted.load(); }, 10000));
    host.join();

    EXPECT_TRUE (listener.noticeArrived);
    EXPECT_FALSE (listener.deletedWhileBusy) << "the processor was deleted under its own running timer";
}

// Many instances, each destroyed off the message thread while its notifier, meter timer and the
// parameter state's timer are due; destroying must neither race them nor wait for ever.
TEST (ProcessorTeardown, InstancesDestroyedOffTheMessageThreadWhileTheirTimersAreDue)
{
    constexpr int hosts = 4, instancesPerHost = 40;
    std::atomic<int> destroyed { 0 };

    std::vector<std::thread> threads;
    for (int h = 0; h < hosts; ++h)
    {
        threads.emplace_back ([&destroyed, h]
        {
            for (int i = 0; i < instancesPerHost; ++i)
            {
                auto processor = std::make_unique<KlomparAudioProcessor>();
                auto* automated = processor->parameters.getParameter (ParameterIds::outputGain);
                juce::MemoryBlock state;
                processor->getStateInformation (state);

                const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) (5 + (h + i) % 20);
                for (int round = 0; juce::Time::getMillisecondCounter() < until; ++round)
                {
                    // A restore asks for a dirty recheck and a change message, the shortcut
                    // setting for a host notice; an automated value leaves the parameter
                    // state's timer a value to flush.
                    processor->setStateInformation (state.getData(), (int) state.getSize());
                    processor->setUiShortcutsEnabled (round % 2 == 0);
                    automated->setValueNotifyingHost ((float) (round % 10) / 10.0f);
                }

                processor.reset();
                ++destroyed;
            }
        });
    }

    EXPECT_TRUE (testing_support::runMessageLoopUntil ([&] { return destroyed == hosts * instancesPerHost; }, 60000));
    for (auto& thread : threads)
        thread.join();
}

TEST (ProcessWideValues, LimiterConstants)
{
    EXPECT_FLOAT_EQ (Ombrix::limiterCeiling, 0.99884939f);
    EXPECT_FLOAT_EQ (Ombrix::limiterHardClip, 0.99965465f);
    EXPECT_EQ (Ombrix::automationParameterProperty.toString(), "ombAaxAutomationParameter");
}
} // namespace
