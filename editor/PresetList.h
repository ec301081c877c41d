#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// One preset of the editor's preset list.
struct PresetListEntry
{
    juce::String fullName;    // "Factory/Default": the path below "Presets", trimmed, no ".omb"
    juce::String displayName; // the leaf when the name splits, else the full name
    bool isFactory = false;
};

// The preset list grouped for the browser: one group per folder tag (the text before the
// first "/", compared with letter case), and the presets whose names do not split.
struct PresetGroups
{
    std::map<juce::String, std::vector<PresetListEntry>> groups;
    std::vector<PresetListEntry> untagged;
};

// The preset list's order: the full names compared naturally ("Preset 2" before "Preset 10"),
// letter case ignored; names equal but for case in their exact (case-sensitive) order.
bool comesBeforeInPresetList (const PresetListEntry& a, const PresetListEntry& b);

// Natural order of the lower-cased texts.
bool compareNamesNatural (const juce::String& a, const juce::String& b);

// The order inside a browser group: "Factory/Default" first when defaultFirst is set, then the
// lower-cased display names compared naturally, then the exact full names.
bool comparePresetListEntries (bool defaultFirst, const PresetListEntry& a, const PresetListEntry& b);

// The index of the entry that a preset name means: the entry spelled exactly so, else the first
// whose name differs only in letter case (a name restored from a project written on a system
// that ignores case); -1 when none. Two presets whose names differ only in case are two presets
// on Linux, so the exact spelling wins.
int findPresetEntry (const std::vector<PresetListEntry>& list, const juce::String& name);
