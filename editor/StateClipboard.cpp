#include "editor/StateClipboard.h"

#include "processor/ParameterStateTree.h"
#include "processor/SlotBlocks.h"

StateClipboard& getStateClipboard()
{
    static StateClipboard clipboard;
    return clipboard;
}

bool isPasteableState (const juce::MemoryBlock& state, const juce::Identifier& parameterStateType)
{
    if (state.getSize() < 1 || state.getSize() > maxSlotBlockBytes)
        return false;

    const auto xml = parseBinaryXmlSafely (state.getData(), state.getSize());
    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    return tree.isValid() && tree.getType() == parameterStateType;
}
