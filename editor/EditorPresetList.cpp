#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/PresetPaths.h"
#include "presets/PresetManager.h"

#include <algorithm>

namespace
{
const juce::String defaultPresetName ("Factory/Default");

PresetListEntry makeEntry (const juce::String& fullName)
{
    return { fullName, presetLeafOrName (fullName), isFactoryPresetName (fullName) };
}

bool existsAsNamedFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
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
                                         { return e.fullName.equalsIgnoreCase (defaultPresetName); });
    if (! hasDefault)
        presetList.push_back (makeEntry (defaultPresetName));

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
        result.untagged.push_back (makeEntry (defaultPresetName));

    return result;
}

juce::String KlomparAudioProcessorEditor::getFallbackPresetName()
{
    ensurePresetListBuilt();
    if (presetManager == nullptr)
        return defaultPresetName;

    juce::StringArray candidates { defaultPresetName, "Default" };
    for (const auto& entry : presetList)
        if (entry.fullName.isNotEmpty())
            candidates.add (entry.fullName);

    for (const auto& name : candidates)
        if (existsAsNamedFile (presetManager->getPresetFile (name)))
            return name;

    return defaultPresetName;
}

// Steps through the whole list, factory and user presets alike, wrapping at both ends. A slot
// whose preset is not in the list (deleted meanwhile) steps as if it were on the first entry.
void KlomparAudioProcessorEditor::stepPreset (int direction)
{
    ensurePresetListBuilt();
    if (presetManager == nullptr || presetList.empty())
        return;

    auto current = slotPresetNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();
    if (current.isEmpty())
        current = presetList.front().fullName;

    const auto n = (int) presetList.size();
    const auto index = juce::jmax (0, findPresetEntry (presetList, current));
    const auto next = ((index + direction) % n + n) % n;
    loadPreset (presetList[(size_t) next].fullName);
}
