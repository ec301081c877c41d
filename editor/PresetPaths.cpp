#include "editor/PresetPaths.h"

bool splitPresetPath (const juce::String& name, juce::String& tag, juce::String& leaf)
{
    const auto firstSlash = name.indexOfChar ('/');
    if (firstSlash <= 0 || firstSlash >= name.length() - 1)
        return false;

    tag = name.substring (0, firstSlash);
    leaf = name.fromLastOccurrenceOf ("/", false, false);
    return tag.isNotEmpty() && leaf.isNotEmpty();
}
