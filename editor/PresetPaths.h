#pragma once

#include <juce_core/juce_core.h>

// Splits a preset name ("Factory/Default", "User/Live/Bass") into its folder tag (the text
// before the first "/") and its leaf (the text after the last "/"). When the first "/" is
// missing, first or last, nothing is written and the result is false; otherwise both are
// written and the result is true only when both are non-empty (so "User//" sets the tag and
// still does not split).
bool splitPresetPath (const juce::String& name, juce::String& tag, juce::String& leaf);

// The leaf of a preset name when it splits, otherwise the name itself.
juce::String presetLeafOrName (const juce::String& name);

// True for a name inside any folder other than "User" (letter case ignored): the factory
// presets, and presets in folders the user made beside "User". Names without a folder and
// names under "User/" are not.
bool isFactoryPresetName (const juce::String& name);
