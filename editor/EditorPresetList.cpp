#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/PresetPaths.h"
#include "presets/PresetManager.h"
#include "processor/SlotBlocks.h"

#include <algorithm>

namespace
{

PresetListEntry makeEntry (const juce::String& fullName)
{
    return { fullName, presetLeafOrName (fullName), isFactoryPresetName (fullName) };
}
} // namespace

//==============================================================================
// The list is read from disk only here: after a save or delete from this editor, or lazily by
// the first thing that needs it. Presets added by other means appear after the next rebuild.
void KlomparAudioProcessorEditor::rebuildPresetList()
{
    if (presetManager == nullptr)
        return;

    presetList.clear();
    for (const auto& name : presetManager->getAllPresetNames())
        if (const auto trimmed = name.trim(); trimmed.isNotEmpty())
            presetList.push_back (makeEntry (trimmed));

    std::sort (presetList.begin(), presetList.end(), comesBeforeInPresetList);

    const auto hasDefault = std::any_of (presetList.begin(), presetList.end(), [] (const PresetListEntry& e)
                                         { return e.fullName.equalsIgnoreCase (defaultSlotName); });
    if (! hasDefault)
        presetList.push_back (makeEntry (defaultSlotName));

    presetListBuilt = true;
}

void KlomparAudioProcessorEditor::ensurePresetListBuilt()
{
    if (! presetListBuilt)
        rebuildPresetList();
}

PresetGroups KlomparAudioProcessorEditor::groupPresetsByTag() const
{
    PresetGroups result;
    for (const auto& entry : presetList)
    {
        juce::String tag, leaf;
        if (splitPresetPath (entry.fullName, tag, leaf))
            result.groups[tag].push_back ({ entry.fullName, leaf, entry.isFactory });
        else
            result.untagged.push_back (entry);
    }

    for (auto& [tag, entries] : result.groups)
    {
        const auto defaultFirst = tag.equalsIgnoreCase ("Factory");
        std::sort (entries.begin(), entries.end(), [defaultFirst] (const PresetListEntry& a, const PresetListEntry& b)
                   { return comparePresetListEntries (defaultFirst, a, b); });
    }

    std::sort (result.untagged.begin(), result.untagged.end(), comesBeforeInPresetList);

    if (result.groups.empty() && result.untagged.empty())
        result.untagged.push_back (makeEntry (defaultSlotName));

    return result;
}

juce::String KlomparAudioProcessorEditor::getFallbackPresetName()
{
    ensurePresetListBuilt();
    if (presetManager == nullptr)
        return defaultSlotName;

    juce::StringArray candidates { defaultSlotName, "Default" };
    for (const auto& entry : presetList)
        if (entry.fullName.isNotEmpty())
            candidates.add (entry.fullName);

    for (const auto& name : candidates)
        if (presetManager->getPresetFile (name).existsAsFile())
            return name;

    return defaultSlotName;
}

// Steps through the whole list, factory and user presets alike, wrapping at both ends. A slot
// whose preset is not in the list (deleted meanwhile) steps as if it were on the first entry.
//
// A preset that cannot be read (broken, half-copied, from a newer version) leaves the slot where
// it was; the next step the same way goes on from that preset, not from the slot's, so the user
// gets past it one press at a time, each press trying one preset and reporting its own failure.
void KlomparAudioProcessorEditor::stepPreset (int direction)
{
    ensurePresetListBuilt();
    if (presetManager == nullptr || presetList.empty())
        return;

    followProcessorSlots();
    const auto slot = juce::jlimit (0, 1, activeSlot);
    auto current = slotPresetNames[(size_t) slot].trim();
    if (current.isEmpty())
        current = presetList.front().fullName;

    const auto& failed = lastFailedStep;
    const auto resumesPastFailure = failed.slot == slot && failed.direction == direction && failed.from == current;
    const auto origin = resumesPastFailure ? failed.failed : current;

    const auto n = (int) presetList.size();
    const auto index = juce::jmax (0, findPresetEntry (presetList, origin));
    const auto next = ((index + direction) % n + n) % n;
    const auto target = presetList[(size_t) next].fullName;

    if (loadPreset (target))
        lastFailedStep = {};
    else
        lastFailedStep = { slot, direction, current, target };
}
