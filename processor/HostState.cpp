/*
 * Saves and restores the whole processor state for the host as one binary-XML element.
 * getStateInformation first folds the live parameters into the active slot's block. It then writes
 * both blocks as base-64 child elements, with attributes for names, dirty flags, baselines, the
 * active slot, bypass and shortcuts. setStateInformation bounds and parses the data, rebuilds each
 * slot through readSlotFromState, and changes nothing unless the active slot's block applies. A
 * slot that fails to read is replaced by a copy of the other, which then becomes active.
 */
#include "processor/KlomparAudioProcessor.h"

#include "processor/DirtyTracking.h"
#include "processor/ParameterStateTree.h"
#include "processor/SlotBlocks.h"

// The host state: one "KLOMPARStateV1" element in the framework's binary XML wrapper, holding
// both A/B slots (as base-64 slot state blocks), their names, dirty flags and baselines, the
// active slot, the bypass and the keyboard-shortcut setting.

namespace
{
const juce::String stateTag ("KLOMPARStateV1");
const juce::String pluginVersionText ("1.5.0");

// Upper bound on the data setStateInformation accepts; anything larger is ignored before parsing.
constexpr int maxHostStateBytes      = 4 * 1024 * 1024;
// Upper bound on one slot element's trimmed text, checked before any decoding.
constexpr int maxSlotTextCharacters  = 2 * 1024 * 1024;
// Baselines are written with nine decimals, so 0.5 becomes "0.500000000".
constexpr int baselineDecimals = 9;

// Element and attribute names of one slot; index 0 is slot A and index 1 is slot B, as in the slot
// numbering elsewhere.
struct SlotNames
{
    const char* block;
    const char* preset;
    const char* dirty;
    const char* hasBaseline;
    const char* baseline;
};

constexpr SlotNames slotNames[2] = {
    { "STATE_A", "slotPresetA", "slotDirtyA", "slotHasBaselineA", "slotBaselineA01" },
    { "STATE_B", "slotPresetB", "slotDirtyB", "slotHasBaselineB", "slotBaselineB01" },
};

// Flags are written as "1" or "0" and read back with readsAsNonZeroInteger, so any non-zero
// integer text counts as on.
const char* flagText (bool on) { return on ? "1" : "0"; }

// Whether the text reads as a non-zero integer by C atoi rules: leading blanks and one sign,
// then digits up to the first other character; no digits read as 0.
bool readsAsNonZeroInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    // For example, " -007" returns true at the 7, "0x1" stops at the x and returns false, and an
    // empty string returns false.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (*p != '0')
            return true;
    return false;
}

// Decodes the framework's base-64 form ("<byte count>.<characters>"), refusing a count outside
// 1..1 MiB before any memory is sized for it.
bool decodeSlotText (const juce::String& text, juce::MemoryBlock& out)
{
    const auto dot = text.indexOfChar ('.');
    // The count must be one to seven characters: no dot gives -1 and a leading dot gives 0, and
    // both are refused.
    if (dot <= 0 || dot > 7)
        return false;

    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return false;

    const auto declaredBytes = count.getLargeIntValue();
    if (declaredBytes < 1 || declaredBytes > (juce::int64) maxSlotBlockBytes)
        return false;

    // The declared count is only a gate; the decoded size is checked again against the same limit.
    return out.fromBase64Encoding (text) && out.getSize() >= 1 && out.getSize() <= maxSlotBlockBytes;
}
} // namespace

// One slot as read from the host state. valid is set only after every check passes, so any early
// return leaves it false.
struct KlomparAudioProcessor::RestoredSlot
{
    juce::MemoryBlock block;
    juce::String presetName;
    float baseline[numTrackedParameters] {};
    // Bit j is set when tracked parameter j differs from its baseline.
    std::int32_t diffMask = 0;
    bool dirty = false;
    bool valid = false;
};

//==============================================================================
juce::String KlomparAudioProcessor::joinSlotBaseline (int slot) const
{
    slot = clampSlot (slot);
    juce::StringArray values;
    for (const auto& value : slotBaselines[slot])
        values.add (juce::String (value.load(), baselineDecimals));
    return values.joinIntoString (",");
}

void KlomparAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Held throughout, so a slot switch cannot slip between reading the active slot and
    // capturing the live state (which would store one slot's values under the other's name).
    const juce::ScopedLock lock (stateOperationLock);

    juce::XmlElement root (stateTag);

    // Read once, so the capture target and the isStateA flag always name the same slot.
    const auto active = getActiveSlot();
    root.setAttribute ("isStateA", flagText (active == 0));

    auto* bypass = parameters.getParameter (ParameterIds::bypassOn);
    root.setAttribute ("globalBypassOn", flagText (bypass != nullptr && bypass->getValue() >= 0.5f));
    root.setAttribute ("uiShortcutsEnabled", flagText (uiShortcutsEnabled));

    juce::MemoryBlock live;
    // Captured before the spin lock is taken, so that lock covers only the copy into the active
    // block. The second scope then snapshots both blocks for encoding.
    captureLiveState (live);
    juce::MemoryBlock blocks[2];
    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        copyBlock (slotBlobs[active], live);
    }
    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        copyBlock (blocks[0], slotBlobs[0]);
        copyBlock (blocks[1], slotBlobs[1]);
    }

    juce::String names[2];
    getSlotPresetNames (names[0], names[1]);
    root.setAttribute (slotNames[0].preset, names[0]);
    root.setAttribute (slotNames[1].preset, names[1]);

    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (slotNames[slot].dirty, flagText (slotDirty[(size_t) slot]));
    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (slotNames[slot].hasBaseline, flagText (slotHasBaseline[(size_t) slot]));
    for (int slot = 0; slot < 2; ++slot)
        root.setAttribute (slotNames[slot].baseline, joinSlotBaseline (slot));

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (slotNames[slot].block)->addTextElement (blocks[slot].toBase64Encoding());

    root.setAttribute ("pluginVersion", pluginVersionText);
    copyXmlToBinary (root, destData);
}

//==============================================================================
KlomparAudioProcessor::RestoredSlot KlomparAudioProcessor::readSlotFromState (const juce::XmlElement& root, bool slotIsB) const
{
    const auto& names = slotNames[slotIsB ? 1 : 0];
    RestoredSlot slot;

    const juce::XmlElement* element = nullptr;
    for (auto* child : root.getChildIterator())
    {
        // Tags match case-insensitively, and the first match wins.
        if (child->getTagName().equalsIgnoreCase (names.block))
        {
            element = child;
            break;
        }
    }
    if (element == nullptr)
        return slot;

    const auto text = element->getAllSubText().trim();
    if (text.isEmpty() || text.length() > maxSlotTextCharacters || ! decodeSlotText (text, slot.block))
        return slot;

    // readSlotStateBlock checks the block against the parameter layout. The resulting tree is then
    // written back, so the stored block is the re-serialised tree and not the host's bytes.
    const auto tree = readSlotStateBlock (slot.block, parameters);
    if (! tree.isValid())
        return slot;

    slot.block.reset();
    if (auto completed = tree.createXml())
        copyXmlToBinary (*completed, slot.block);
    // If re-serialising fails or gives an empty or oversized block, the slot stays invalid.
    if (slot.block.getSize() < 1 || slot.block.getSize() > maxSlotBlockBytes)
        return slot;

    // A missing name attribute falls back to defaultSlotName, while an empty one stays empty.
    slot.presetName = root.hasAttribute (names.preset) ? root.getStringAttribute (names.preset) : defaultSlotName;
    slot.dirty = root.hasAttribute (names.dirty) && readsAsNonZeroInteger (root.getStringAttribute (names.dirty));

    juce::StringArray pieces;
    pieces.addTokens (root.getStringAttribute (names.baseline), ",", "");

    // The stored baseline counts only with a non-zero flag and exactly numTrackedParameters
    // comma-separated entries.
    auto baselineValid = root.hasAttribute (names.hasBaseline)
                      && readsAsNonZeroInteger (root.getStringAttribute (names.hasBaseline))
                      && pieces.size() == numTrackedParameters;
    // The loop stops at the first entry parseStrictNumber rejects. Accepted numbers are clamped,
    // so 1.3 becomes 1.0.
    for (int i = 0; baselineValid && i < numTrackedParameters; ++i)
    {
        double value = 0.0;
        baselineValid = parseStrictNumber (pieces[i], value);
        slot.baseline[i] = (float) juce::jlimit (0.0, 1.0, value);
    }
    // Without a usable baseline, a stored dirty flag is dropped.
    if (! baselineValid)
        slot.dirty = false;

    // Each value comes from the tree child whose id matches, snapped to a legal value and
    // normalised; a missing parameter gives 0. Without a valid baseline, these values become the
    // baseline.
    for (int j = 0; j < numTrackedParameters; ++j)
    {
        float value = 0.0f;
        if (auto* parameter = trackedParameters[(size_t) j])
        {
            const auto& range = parameter->getNormalisableRange();
            const auto real = (float) (double) tree.getChildWithProperty ("id", trackedParameterIds[j])["value"];
            value = range.convertTo0to1 (range.snapToLegalValue (real));
        }

        if (! baselineValid)
            slot.baseline[j] = value;
        if (! slotValuesEqual (parameters, trackedParameterIds[j], value, slot.baseline[j]))
            slot.diffMask |= (std::int32_t) (1u << j);
    }

    slot.valid = true;
    return slot;
}

void KlomparAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A null pointer or a size of zero, below zero or over the limit leaves everything unchanged.
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxHostStateBytes)
        return;

    const auto root = parseBinaryXmlSafely (data, (size_t) sizeInBytes);
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The lock is taken only after parsing, so malformed data is rejected without holding it.
    const juce::ScopedLock lock (stateOperationLock);

    RestoredSlot slots[2] { readSlotFromState (*root, false), readSlotFromState (*root, true) };
    if (! slots[0].valid && ! slots[1].valid)
        return;

    // An absent isStateA attribute selects slot A.
    auto active = root->getBoolAttribute ("isStateA", true) ? 0 : 1;
    // For example, if only B decodes, A becomes a copy of B, and B is active whatever isStateA
    // says.
    if (! slots[0].valid)
    {
        slots[0] = slots[1];
        active = 1;
    }
    else if (! slots[1].valid)
    {
        slots[1] = slots[0];
        active = 0;
    }

    // Nothing has changed yet; if the active slot does not apply, nothing will.
    if (! applySlotBlob (slots[active].block))
        return;

    setSlotPresetNames (slots[0].presetName, slots[1].presetName);
    // Shortcuts default to on when the attribute is missing.
    uiShortcutsEnabled = ! root->hasAttribute ("uiShortcutsEnabled")
                      || readsAsNonZeroInteger (root->getStringAttribute ("uiShortcutsEnabled"));

    for (int slot = 0; slot < 2; ++slot)
    {
        for (int i = 0; i < numTrackedParameters; ++i)
            slotBaselines[slot][i] = slots[slot].baseline[i];
        // Each restored slot has a baseline: either the stored one or the values of its own block.
        slotHasBaseline[(size_t) slot] = true;
        slotDiffMasks[(size_t) slot] = slots[slot].diffMask;
        slotDirty[(size_t) slot] = slots[slot].dirty;
    }

    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        copyBlock (slotBlobs[0], slots[0].block);
        copyBlock (slotBlobs[1], slots[1].block);
    }

    // Set after the blocks are in place. updateSlotDirtyState then recomputes the active slot's
    // flag from the live values.
    slotAActive = active == 0;
    updateSlotDirtyState (active);
    // Zero clears any dirty-tracking hold-off left from before the restore.
    dirtyHoldOffUntil = 0;

    // Bypass changes only when the state carries the attribute; otherwise the current bypass
    // stays.
    if (auto* bypass = parameters.getParameter (ParameterIds::bypassOn); bypass != nullptr && root->hasAttribute ("globalBypassOn"))
    {
        const auto value = root->getBoolAttribute ("globalBypassOn", false) ? 1.0f : 0.0f;
        // Under AAX the value is set directly as well as through setValueNotifyingHost.
        if (wrapperType == wrapperType_AAX)
            bypass->setValue (value);
        bypass->setValueNotifyingHost (value);
    }

    // The editor learns of the restore on the notifier's next tick.
    requestChangeNotification();
}
