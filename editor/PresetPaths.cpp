/*
 * Preset names are split at "/" into a folder tag and a leaf. The leaf stands in for the name in
 * lists, and the name's folder decides whether it counts as a factory preset.
 */
#include "editor/PresetPaths.h"

bool splitPresetPath (const juce::String& name, juce::String& tag, juce::String& leaf)
{
    const auto firstSlash = name.indexOfChar ('/');
    if (firstSlash <= 0 || firstSlash >= name.length() - 1)
        return false;

    tag = name.substring (0, firstSlash);
    // Deeper names lose their middle levels: "User/Live/Bass" gives tag "User" and leaf "Bass".
    leaf = name.fromLastOccurrenceOf ("/", false, false);
    return tag.isNotEmpty() && leaf.isNotEmpty();
}

juce::String presetLeafOrName (const juce::String& name)
{
    juce::String tag, leaf;
    return splitPresetPath (name, tag, leaf) ? leaf : name;
}

bool isFactoryPresetName (const juce::String& name)
{
    // Only this check accepts "\" as a separator; splitting sees "/" alone.
    const auto s = name.trim().replaceCharacter ('\\', '/');
    return s.containsChar ('/') && ! s.startsWithIgnoreCase ("User/");
}
