#include "support/MessageLoop.h"
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace audio_test;

double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// A play head whose transport state the test sets; "unknown" gives no position at all.
struct TestPlayHead final : juce::AudioPlayHead
{
    enum class State { unknown, stopped, playing, recording } state = State::unknown;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (state == State::unknown)
            return {};
        PositionInfo info;
        info.setIsPlaying (state == State::playing);
        info.setIsRecording (state == State::recording);
        return info;
    }
};

struct TransportCase
{
    const char* description;
    bool withPlayHead;
    TestPlayHead::State state;
    bool active;
};

class TransportFlag : public ::testing::TestWithParam<TransportCase> {};

TEST_P (TransportFlag, FollowsThePlayHeadAtTheNextBlock)
{
    const auto& c = GetParam();
    KlomparAudioProcessor processor;
    TestPlayHead playHead;
    playHead.state = c.state;
    if (c.withPlayHead)
        processor.setPlayHead (&playHead);
    prepare (processor, 48000.0, 256);

    auto block = noise (2, 256, 0.1f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.isHostTransportActive(), c.active) << c.description;
    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Table, TransportFlag, ::testing::Values (
    TransportCase { "no play head", false, TestPlayHead::State::unknown, true },
    TransportCase { "no position", true, TestPlayHead::State::unknown, true },
    TransportCase { "stopped", true, TestPlayHead::State::stopped, false },
    TransportCase { "playing", true, TestPlayHead::State::playing, true },
    TransportCase { "recording", true, TestPlayHead::State::recording, true }));

// Once blocks stop, the processor's own timer holds the meters for 50 ms, lets them fall to
// exactly 0, and clears the transport flag 200 ms after the last block.
TEST (MeterTimer, TakesOverWhenBlocksStop)
{
    KlomparAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    testing_support::runMessageLoopFor (80); // past the hold after preparation

    auto block = sine (2, 512, 1000.0, 48000.0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    const auto lastBlock = nowSeconds();
    const auto held = processor.getOutputMeterLevel();
    EXPECT_GT (held, 0.9f);
    EXPECT_TRUE (processor.isHostTransportActive());

    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return processor.getOutputMeterLevel() < held; }));
    EXPECT_GE (nowSeconds() - lastBlock, 0.05);

    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return ! processor.isHostTransportActive(); }));
    EXPECT_GE (nowSeconds() - lastBlock, 0.2);

    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&]
    {
        return processor.getInputMeterLevel() == 0.0f && processor.getOutputMeterLevel() == 0.0f;
    }));
}

TEST (MeterTimer, LeavesTheMetersToBlocksThatKeepArriving)
{
    KlomparAudioProcessor processor;
    prepare (processor, 48000.0, 480);
    auto block = sine (2, 480, 1000.0, 48000.0, 0.5f);
    juce::MidiBuffer midi;

    // A block every 10 ms of the message loop: the positions are the blocks' own.
    float position = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        auto copy = block;
        processor.processBlock (copy, midi);
        const auto blockTime = nowSeconds();
        position = processor.getInputMeterLevel();
        testing_support::runMessageLoopFor (10);
        if (nowSeconds() - blockTime < 0.045) // a loaded machine may stall the loop for longer
        {
            EXPECT_EQ (processor.getInputMeterLevel(), position) << "block " << i;
        }
    }
    EXPECT_NEAR (position, 0.875f, 0.01f); // a steady -6 dB sine
}
} // namespace
