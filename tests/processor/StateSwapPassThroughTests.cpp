#include "processor/KlomparAudioProcessor.h"
#include "tests/processor/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// While a slot switch replaces the live parameter state, a block that arrives (here: from the
// parameter listener that the switch itself triggers) passes through untouched, with non-finite
// samples silenced, whatever the half-replaced parameters say.
struct ProcessDuringSwap final : juce::AudioProcessorValueTreeState::Listener
{
    explicit ProcessDuringSwap (KlomparAudioProcessor& p) : processor (p) {}

    void parameterChanged (const juce::String&, float) override
    {
        if (processed)
            return;

        processed = true;
        input = audio_test::sine (2, 256, 1000.0, 48000.0, 0.5f);
        input.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, 20, std::numeric_limits<float>::infinity());
        output.makeCopyOf (input);

        juce::MidiBuffer midi;
        processor.processBlock (output, midi);
    }

    KlomparAudioProcessor& processor;
    bool processed = false;
    juce::AudioBuffer<float> input, output;
};

TEST (StateSwap, BlocksDuringASlotSwitchPassThrough)
{
    KlomparAudioProcessor processor;
    audio_test::prepare (processor, 48000.0, 256);

    // Slot B differs from A in every gain, so a processed block could not equal its input.
    processor.switchToSlotB();
    for (auto* id : { "inputGain", "outputGain" })
        processor.parameters.getParameter (id)->setValueNotifyingHost (0.8f);
    processor.switchToSlotA();

    ProcessDuringSwap probe (processor);
    processor.parameters.addParameterListener ("inputGain", &probe);
    processor.switchToSlotB();
    processor.parameters.removeParameterListener ("inputGain", &probe);

    ASSERT_TRUE (probe.processed);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < probe.input.getNumSamples(); ++i)
        {
            const auto in = probe.input.getSample (ch, i);
            const auto expected = std::isfinite (in) ? in : 0.0f;
            ASSERT_EQ (probe.output.getSample (ch, i), expected) << "channel " << ch << ", sample " << i;
        }
    }
    EXPECT_GT (processor.getInputMeterLevel(), 0.0f) << "the pass-through still meters";
}
} // namespace
