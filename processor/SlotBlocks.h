#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Shared by the A/B slot operations, the host state and the editor's state clipboard.

// Slot state blocks larger than this are refused wherever they come from.
inline constexpr size_t maxSlotBlockBytes = 1024 * 1024;

// Reads a slot state block from anywhere (a slot, the host state, the state clipboard): 1 byte
// to maxSlotBlockBytes of the framework's binary XML around a parameter state, read with
// readIncomingParameterState for a slot. The completed tree without the bypass, or an invalid
// tree when the block is refused. Reads only the state's layout, so any thread may call it.
juce::ValueTree readSlotStateBlock (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state);

// The name of a slot that has none, which is also the default preset's.
inline constexpr const char* defaultSlotName = "Factory/Default";

// juce::MemoryBlock's copy assignment hands null pointers to memcpy when the source is empty;
// copy-constructing skips the copy for an empty block.
inline void copyBlock (juce::MemoryBlock& target, const juce::MemoryBlock& source)
{
    target = juce::MemoryBlock (source);
}
