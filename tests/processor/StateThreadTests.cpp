#include "editor/EditorTestSupport.h"
#include "presets/PresetManager.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterStateTree.h"
#include "processor/SlotTestSupport.h"
#include "support/RepeatingThread.h"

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

//==============================================================================
// The live values of every parameter but the bypass, which host restores set on their own.
std::vector<float> liveValuesWithoutBypass (KlomparAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() != ParameterIds::bypassOn)
            values.push_back (ranged->getValue());
    return values;
}

// A processor with a user preset on disk and a host state whose every parameter (bypass aside)
// differs from the preset's, so the live state shows at any moment which of the two it holds.
struct PresetAndHostState
{
    PresetAndHostState()
    {
        processor.prepareToPlay (48000.0, 128);

        using namespace ParameterIds;
        const struct { const char* id; float preset, host; } values[] = {
            { inputGain, 4.0f, -5.0f }, { outputGain, 3.0f, -3.0f }, { klmpPedalSensitivity, 7.0f, 2.0f },
            { klmpPedalKlmp, 80.0f, 20.0f }, { klmpPedalOutput, 6.0f, -6.0f }, { limiterButton, 2.0f, 1.0f },
            { channelMode, 1.0f, 0.0f }, { hpfHz, 120.0f, 60.0f }, { lpfHz, 8000.0f, 12000.0f },
            { filterButton, 1.0f, 0.0f }, { wetPolarity, 1.0f, 0.0f }, { msDelayForPhase, 1.5f, 0.5f },
            { globalMix, 70.0f, 30.0f },
        };

        // Each set of values is taken as applying it gives it, since a value's way through its
        // text may move it by a rounding step.
        auto& presets = *processor.getPresetManager();
        for (const auto& v : values)
            slot_test_support::setReal (processor, v.id, v.preset);
        if (presets.savePresetFile (presetFile).status != 0 || ! presets.loadPresetFile (presetFile))
            throw std::runtime_error ("preset not written");
        presetValues = liveValuesWithoutBypass (processor);

        for (const auto& v : values)
            slot_test_support::setReal (processor, v.id, v.host);
        processor.getStateInformation (hostState);
        restoreHostState();
        hostValues = liveValuesWithoutBypass (processor);
    }

    bool everyValueDiffers() const
    {
        for (size_t i = 0; i < presetValues.size(); ++i)
            if (presetValues[i] == hostValues[i])
                return false;
        return presetValues.size() == hostValues.size() && ! presetValues.empty();
    }

    void restoreHostState() { processor.setStateInformation (hostState.getData(), (int) hostState.getSize()); }

    // Whether the live state is wholly the preset's or wholly the host state's, read while no
    // whole-state operation runs.
    bool liveStateIsWhole()
    {
        const juce::ScopedLock lock (processor.getStateOperationLock());
        const auto live = liveValuesWithoutBypass (processor);
        return live == presetValues || live == hostValues;
    }

    KlomparAudioProcessor processor;
    juce::File presetFile { processor.getPresetManager()->getUserFolder().getChildFile ("Beside restores.omb") };
    juce::MemoryBlock hostState;
    std::vector<float> presetValues, hostValues;
};

// While a host restores its state over and over, the message thread validates and loads a
// preset file, and tries a preset the validation refuses. Every load that succeeds has applied
// the preset whole, and every refused one has changed nothing.
TEST (StateThreads, PresetLoadsBesideHostRestoresApplyWholeOrNotAtAll)
{
    PresetAndHostState states;
    ASSERT_TRUE (states.everyValueDiffers());

    const auto refusedFile = states.presetFile.getSiblingFile ("Refused.omb");
    ASSERT_TRUE (refusedFile.replaceWithText ("<KLOMPARParamsV1><PARAM id=\"inputGain\" value=\"nan\"/></KLOMPARParamsV1>"));
    const auto presetXml = juce::parseXML (states.presetFile);
    ASSERT_NE (presetXml, nullptr);

    auto& presets = *states.processor.getPresetManager();
    int failedLoads = 0, acceptedRefusals = 0, refusedValidations = 0, brokenStates = 0;
    {
        // The host restores its state over and over until the message thread's work is done.
        const testing_support::ScopedRepeatingThread host ([&states] { states.restoreHostState(); });
        for (int round = 0; round < 100; ++round)
        {
            for (int i = 0; i < 10; ++i)
            {
                auto tree = juce::ValueTree::fromXml (*presetXml);
                if (! validateParameterStateXml (*presetXml, states.processor.parameters)
                    || ! completeParameterTree (tree, states.processor.parameters, {}))
                    ++refusedValidations;
            }

            if (! presets.loadPresetFile (states.presetFile, PresetManager::Bypass::keepLive))
                ++failedLoads;
            if (! states.liveStateIsWhole())
                ++brokenStates;

            if (presets.loadPresetFile (refusedFile))
                ++acceptedRefusals;
            if (! states.liveStateIsWhole())
                ++brokenStates;
        }
    }

    EXPECT_EQ (refusedValidations, 0);
    EXPECT_EQ (failedLoads, 0);
    EXPECT_EQ (acceptedRefusals, 0);
    EXPECT_EQ (brokenStates, 0);
}

// The slot menu's paste test and the window's re-reading of a slot run on the message thread,
// with the window open, while a host restores its state over and over: the answers never
// change, and the window keeps up with the restored slot.
TEST (StateThreads, SlotMenuChecksBesideHostRestores)
{
    PresetAndHostState states;
    KlomparAudioProcessorEditor editor (states.processor);
    KlomparEditorTestAccess access (editor);
    editor.setVisible (true);
    juce::Desktop::getInstance(); // loads libX11
    testing_support::ignoreXErrors();
    editor.addToDesktop (0);

    juce::MemoryBlock slotState, otherType;
    ASSERT_TRUE (states.processor.getSlotStateBlob (1, slotState));
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("KLOMPARStateV1"), otherType);

    int wrongAnswers = 0;
    {
        const testing_support::ScopedRepeatingThread host ([&states] { states.restoreHostState(); });
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < 10; ++i)
                if (! access.isPasteable (slotState) || access.isPasteable (otherType))
                    ++wrongAnswers;

            access.refreshSlot (round % 2);
            if (round % 20 == 0)
                testing_support::runMessageLoopFor (1);
        }
    }

    EXPECT_EQ (wrongAnswers, 0);
    access.refreshSlot (0);
    EXPECT_EQ (access.mirroredBaseline (0), states.processor.getSlotBaseline (0));

    editor.removeFromDesktop();
}
} // namespace
