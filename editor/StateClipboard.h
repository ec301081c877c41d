#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The slot menu's clipboard: one record for the whole process, so "Copy state" in one plug-in
// instance's window and "Paste state" in another's exchange a slot. The system clipboard is
// never used. Editors of different instances may run on different hosts' message threads, so
// every access copies the fields in or out under the lock and works on its own copy.
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock state;           // a slot state block; empty until the first copy
    juce::String presetName;           // never empty after a copy
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline;       // normalised 0..1, in tracked-parameter order
};

// Created on first use and destroyed at process exit; it outlives every editor and instance.
StateClipboard& getStateClipboard();

// Whether a block can be pasted into a slot of the parameter state: a slot state block that
// readSlotStateBlock accepts, as every slot store does. Reads only the state's layout, never its
// live tree.
bool isPasteableState (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state);
