#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/PresetPaths.h"
#include "processor/ParameterStateTree.h"
#include "processor/SlotBlocks.h"

#include <cmath>

namespace
{
const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value"), presetNameProperty ("presetName");

// Normalised values this close to zero are stored as exactly zero.
constexpr double baselineZeroEpsilon = 1.0e-12;

bool findPropertyRecursive (const juce::ValueTree& tree, const juce::String& parameterId, juce::var& value)
{
    if (tree.hasType (paramType) && tree[idProperty].toString() == parameterId)
    {
        value = tree[valueProperty];
        return true;
    }

    for (const auto& child : tree)
        if (findPropertyRecursive (child, parameterId, value))
            return true;

    return false;
}

bool getNumericPropertyRecursive (const juce::ValueTree& tree, const juce::String& parameterId, float& out)
{
    juce::var value;
    if (! findPropertyRecursive (tree, parameterId, value))
        return false;

    // Text must be a whole decimal number: "abc" is no value of 0.
    double number = 0.0;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        number = (double) value;
    else if (! parseStrictNumber (value.toString(), number))
        return false;

    if (! std::isfinite (number))
        return false;

    out = (float) number;
    return true;
}
} // namespace

//==============================================================================
// The processor's baseline of the slot into the window's mirror of it.
void KlomparAudioProcessorEditor::mirrorProcessorBaseline (int slot)
{
    const auto baseline = processor.getSlotBaseline (slot);
    auto& mirrored = slotBaselines[(size_t) slot];
    for (size_t i = 0; i < mirrored.size() && i < baseline.size(); ++i)
        mirrored[i] = baseline[i];
}

void KlomparAudioProcessorEditor::updateSlotPresetName (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);

    // The live tree only through a copy: a host may replace it on another thread at any moment,
    // and the copy is taken under the lock that the replacement holds.
    auto name = names[slot].trim();
    if (name.isEmpty())
        name = processor.parameters.copyState()[presetNameProperty].toString().trim();
    if (name.isNotEmpty())
        slotPresetNames[(size_t) slot] = name;
}

void KlomparAudioProcessorEditor::syncSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    const auto s = (size_t) slot;
    if (! slotHasBaseline[s])
    {
        if (slotPresetNames[s].trim().isEmpty())
            slotPresetNames[s] = defaultSlotName;

        if (! processor.hasSlotBaseline (slot))
            processor.captureSlotBaseline (slot);

        mirrorProcessorBaseline (slot);
        slotDirty[s] = processor.isSlotDirty (slot);
        slotHasBaseline[s] = processor.hasSlotBaseline (slot);
    }

    updatePresetDisplay();
}

bool KlomparAudioProcessorEditor::loadSlotBaseline (int slot)
{
    if (slot != 0 && slot != 1)
        return false;

    juce::ValueTree tree;
    if (! processor.getSlotStateTree (slot, tree))
        return false;

    const auto s = (size_t) slot;
    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);
    const auto name = names[slot].trim();
    slotPresetNames[s] = name.isNotEmpty() ? name : defaultSlotName;

    if (processor.hasSlotBaseline (slot))
    {
        mirrorProcessorBaseline (slot);
    }
    else
    {
        // The slot's own stored values, as the processor takes them when the slot becomes active.
        for (size_t i = 0; i < trackedParameters.size(); ++i)
        {
            auto* parameter = trackedParameters[i];
            float stored = 0.0f;

            if (parameter == nullptr)
            {
                slotBaselines[s][i] = 0.0f;
            }
            else if (getNumericPropertyRecursive (tree, parameter->getParameterID(), stored))
            {
                auto v = (double) parameter->convertTo0to1 (stored);
                v = (! std::isfinite (v) || v < 0.0) ? 0.0 : std::min (v, 1.0);
                slotBaselines[s][i] = std::abs (v) < baselineZeroEpsilon ? 0.0f : (float) v;
            }
            else
            {
                slotBaselines[s][i] = parameter->getValue();
            }
        }
    }

    slotHasBaseline[s] = true;
    slotDirty[s] = processor.isSlotDirty (slot);
    return true;
}

void KlomparAudioProcessorEditor::refreshSlot (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    if (! loadSlotBaseline (slot))
    {
        const auto s = (size_t) slot;
        updateSlotPresetName (slot);
        slotDirty[s] = processor.isSlotDirty (slot);
        slotHasBaseline[s] = processor.hasSlotBaseline (slot);
        if (slotHasBaseline[s])
            mirrorProcessorBaseline (slot);
    }

    updatePresetDisplay();
    repaint();
}

// Whether the window shows another active slot, name or dirty flag than the processor holds.
// Cheap enough for every tick: flags, and two names copied under the processor's spin lock.
bool KlomparAudioProcessorEditor::slotsDifferFromProcessor()
{
    if (processor.getActiveSlot() != activeSlot)
        return true;

    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto s = (size_t) slot;
        const auto renamed = names[slot].isNotEmpty() && names[slot] != slotPresetNames[s];
        if (renamed || processor.isSlotDirty (slot) != slotDirty[s])
            return true;
    }

    return false;
}

// Copies the processor's active slot, both names, dirty flags and baselines into the mirror. The
// mirror keeps a name the processor gives empty and a baseline the processor has not taken.
void KlomparAudioProcessorEditor::mirrorSlotsFromProcessor()
{
    activeSlot = processor.getActiveSlot();

    juce::String names[2];
    processor.getSlotPresetNames (names[0], names[1]);
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto s = (size_t) slot;
        if (names[slot].isNotEmpty())
            slotPresetNames[s] = names[slot];
        slotDirty[s] = processor.isSlotDirty (slot);

        if (processor.hasSlotBaseline (slot))
        {
            mirrorProcessorBaseline (slot);
            slotHasBaseline[s] = true;
        }
    }
}

// Brings the slot buttons, the mirror of both slots and the preset display in line with the
// processor, whichever operation or thread changed it. Without the state operation lock: the
// tick and the change message never wait for a host's save or restore.
void KlomparAudioProcessorEditor::showSlotsFromProcessor()
{
    mirrorSlotsFromProcessor();
    showMirroredSlots();
}

// An action acts on the slots as the processor holds them when it runs, not as the window last
// showed them: a host may have restored its project on another thread since the last tick. A
// restore changes the active slot, names, flags and baselines under the state operation lock, so
// they are read under it too; like the window's slot operations, this waits for a running one.
void KlomparAudioProcessorEditor::followProcessorSlots()
{
    {
        const juce::ScopedLock lock (processor.getStateOperationLock());
        mirrorSlotsFromProcessor();
    }
    showMirroredSlots();
}

void KlomparAudioProcessorEditor::showMirroredSlots()
{
    slotAButton.setActive (activeSlot == 0);
    slotBButton.setActive (activeSlot == 1);
    updatePresetDisplay();
    repaint();

    // An open browser marks, and offers to delete, the preset it was opened for; once the active
    // slot holds another one, it closes rather than go on offering that one.
    if (presetBrowserBox != nullptr && slotPresetNames[(size_t) activeSlot].trim() != browsedPresetName)
        closePresetBrowser();
}

void KlomparAudioProcessorEditor::updatePresetDisplay()
{
    const auto s = (size_t) juce::jlimit (0, 1, activeSlot);

    auto name = slotPresetNames[s].trim();
    if (name.isEmpty())
        name = defaultSlotName;

    juce::String tag, shown;
    if (! splitPresetPath (name, tag, shown))
        shown = name;

    // A long name is shortened; the mark that the slot differs from its preset always shows.
    const juce::String dirtyMark (" *");
    if (slotDirty[s])
        shown << dirtyMark;

    presetDisplay.setKeptTextEnding (slotDirty[s] ? dirtyMark + " " : juce::String());
    presetDisplay.setButtonText (" " + shown + " ");
}
