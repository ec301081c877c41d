#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Replaces the live parameter state by the tree (under the parameter state's own lock), then
// gives every switch and choice parameter exactly the value the new state holds.
//
// The framework applies a tree's value only when it differs from the parameter's current value
// read through its range. A switch keeps the normalised value it was last given, so one that a
// host left at 0.76 reads as "on" and is passed over by a state that holds "on": it would go on
// reading 0.76. Such a parameter is set again, with the host told, like any other value the
// state changes. Callers raise the processor's guard flags around the call as around any state
// replacement.
void replaceLiveState (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& tree);
