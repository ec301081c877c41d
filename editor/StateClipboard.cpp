/*
 * Holds the single process-wide slot clipboard, and checks blocks against a slot's parameter
 * layout before a paste.
 */
#include "editor/StateClipboard.h"

#include "processor/SlotBlocks.h"

StateClipboard& getStateClipboard()
{
    static StateClipboard clipboard;
    return clipboard;
}

bool isPasteableState (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state)
{
    return readSlotStateBlock (block, state).isValid();
}
