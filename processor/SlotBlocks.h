#pragma once

#include <juce_core/juce_core.h>

// Shared by the A/B slot operations and the host state.

// Slot state blocks larger than this are refused wherever they come from.
inline constexpr size_t maxSlotBlockBytes = 1024 * 1024;

// The name of a slot that has none, which is also the default preset's.
inline constexpr const char* defaultSlotName = "Factory/Default";

// juce::MemoryBlock's copy assignment hands null pointers to memcpy when the source is empty;
// copy-constructing skips the copy for an empty block.
inline void copyBlock (juce::MemoryBlock& target, const juce::MemoryBlock& source)
{
    target = juce::MemoryBlock (source);
}
