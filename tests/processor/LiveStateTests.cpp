#include "processor/SlotTestSupport.h"

#include "presets/PresetManager.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace slot_test_support;
namespace id = ParameterIds;

// One way a state reaches the live parameters. `prepare` runs while the parameter holds the
// state's value and keeps what the path will apply; the host then moves the parameter; `apply`
// brings the kept state back.
struct StatePath
{
    const char* name;
    std::function<void (KlomparAudioProcessor&, juce::MemoryBlock& kept)> prepare;
    std::function<void (KlomparAudioProcessor&, const juce::MemoryBlock& kept)> apply;
    bool keepsLiveBypass; // slot states never carry the bypass
    bool appliesDefaults;
};

juce::MemoryBlock activeSlotBlock (KlomparAudioProcessor& p)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (p.getSlotStateBlob (p.getActiveSlot(), block));
    return block;
}

juce::File presetFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("klompar-exact-switches.omb");
}

const StatePath statePaths[] = {
    { "host state",
      [] (auto& p, auto& kept) { p.getStateInformation (kept); },
      [] (auto& p, auto& kept) { p.setStateInformation (kept.getData(), (int) kept.getSize()); },
      false, false },
    { "slot switch",
      [] (auto& p, auto&) { EXPECT_TRUE (p.storeSlotState (1 - p.getActiveSlot(), activeSlotBlock (p))); },
      [] (auto& p, auto&) { p.getActiveSlot() == 0 ? p.switchToSlotB() : p.switchToSlotA(); },
      true, false },
    { "paste into the active slot",
      [] (auto& p, auto& kept) { kept = activeSlotBlock (p); },
      [] (auto& p, auto& kept) { EXPECT_TRUE (p.storeSlotState (p.getActiveSlot(), kept)); },
      true, false },
    { "preset load",
      [] (auto& p, auto&) { EXPECT_TRUE (presetFile().replaceWithText (p.parameters.copyState().toXmlString())); },
      [] (auto& p, auto&) { EXPECT_TRUE (p.getPresetManager()->loadPresetFile (presetFile())); },
      false, false },
    { "reset to the defaults",
      [] (auto&, auto&) {},
      [] (auto& p, auto&) { EXPECT_TRUE (p.resetSlotToDefault (p.getActiveSlot())); },
      true, true },
};

// After any state is applied, every switch and choice reads back exactly the value the state
// holds, also when the host had left it between two positions that read as that same choice.
TEST (LiveState, SwitchesAndChoicesReadBackExactlyWhatTheAppliedStateHolds)
{
    KlomparAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    const struct { const char* id; float lastIndex; } discrete[] = {
        { id::bypassOn, 1.0f }, { id::wetPolarity, 1.0f }, { id::channelMode, 1.0f },
        { id::filterButton, 1.0f }, { id::limiterButton, 2.0f },
    };
    const float hostValues[] = { 0.24f, 0.49f, 0.51f, 0.76f }; // normalised, as a host's slider sets them

    for (const auto& path : statePaths)
    {
        for (const auto& d : discrete)
        {
            auto& p = parameter (processor, d.id);
            for (const auto held : { 0.0f, d.lastIndex })
            {
                for (const auto hostValue : hostValues)
                {
                    setReal (processor, d.id, held);
                    juce::MemoryBlock kept;
                    path.prepare (processor, kept);

                    p.setValueNotifyingHost (hostValue);
                    path.apply (processor, kept);

                    auto expected = held;
                    if (path.appliesDefaults)
                        expected = p.convertFrom0to1 (p.getDefaultValue());
                    if (path.keepsLiveBypass && juce::String (d.id) == id::bypassOn)
                        expected = p.convertFrom0to1 (hostValue);

                    EXPECT_EQ (p.getValue(), p.convertTo0to1 (expected))
                        << path.name << ", " << d.id << " held " << held << ", host left it at " << hostValue;
                }
            }
        }
    }

    presetFile().deleteFile();
}
} // namespace
