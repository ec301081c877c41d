#include "processor/SlotTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace slot_test_support;

// The value of a parameter inside one slot block of a saved host state (NaN when unreadable).
double savedSlotValue (const juce::XmlElement& state, const char* slotTag, const char* id)
{
    juce::MemoryBlock block;
    auto* slot = state.getChildByName (slotTag);
    if (slot == nullptr || ! block.fromBase64Encoding (slot->getAllSubText().trim()))
        return std::numeric_limits<double>::quiet_NaN();

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return std::numeric_limits<double>::quiet_NaN();

    return juce::ValueTree::fromXml (*xml).getChildWithProperty ("id", id)["value"];
}

// Saves and restores on one thread and slot switches on another while a third processes audio
// and automates an untracked parameter. Slot A always holds an input gain of +5 dB and slot B
// one of -5 dB: a save that raced a switch would write one slot's values under the other's name.
TEST (StateThreads, SavesRestoresAndSwitchesNeverMixSlots)
{
    KlomparAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    setReal (processor, "inputGain", 5.0f);
    processor.switchToSlotB();
    setReal (processor, "inputGain", -5.0f);

    constexpr int rounds = 300;
    std::atomic<bool> running { true };
    std::atomic<int> mixedSaves { 0 }, unreadableSaves { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        auto& bypass = parameter (processor, "bypassOn");
        for (int block = 0; running; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            if (block % 16 == 0)
                bypass.setValueNotifyingHost (block % 32 == 0 ? 1.0f : 0.0f);
        }
    });

    std::thread host ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            if (xml == nullptr)
            {
                ++unreadableSaves;
                continue;
            }

            if (savedSlotValue (*xml, "STATE_A", "inputGain") != 5.0 || savedSlotValue (*xml, "STATE_B", "inputGain") != -5.0)
                ++mixedSaves;

            if (i % 4 == 0)
                processor.setStateInformation (saved.getData(), (int) saved.getSize());
        }
    });

    std::thread editor ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            if (i % 2 == 0)
                processor.switchToSlotA();
            else
                processor.switchToSlotB();

            juce::MemoryBlock other;
            processor.getSlotStateBlob (1 - processor.getActiveSlot(), other);
            processor.handleAsyncUpdate();
        }
    });

    host.join();
    editor.join();
    running = false;
    audio.join();

    EXPECT_EQ (unreadableSaves, 0);
    EXPECT_EQ (mixedSaves, 0);

    processor.switchToSlotA();
    EXPECT_EQ (realValue (processor, "inputGain"), 5.0f);
    EXPECT_EQ (slotValue (processor, 1, "inputGain"), -5.0);
}
} // namespace
