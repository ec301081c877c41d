/*
 * Keeps two A/B slots of serialized parameter state, each with a preset name, a baseline of
 * normalized parameter values and a dirty flag. Every public operation runs under
 * stateOperationLock; the slot blocks sit behind slotBlobLock and the names behind slotNameLock,
 * each held only for short copies. The active slot's truth is the live parameter state, and its
 * stored block is refreshed only when it is left or read. Each incoming block passes
 * readSlotStateBlock before use, and each write to the live state goes through applySlotBlob,
 * which holds a ScopedStateSwap so the audio path passes through.
 */
#include "processor/KlomparAudioProcessor.h"

#include "processor/LiveState.h"
#include "processor/ParameterStateTree.h"
#include "processor/SlotBlocks.h"

namespace
{
juce::String cleanSlotName (const juce::String& name)
{
    // A blank or whitespace-only name becomes defaultSlotName.
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? defaultSlotName : trimmed;
}

bool hasSlotBlockSize (const juce::MemoryBlock& block)
{
    // An empty block is refused, as is one larger than 1 MiB.
    return block.getSize() >= 1 && block.getSize() <= maxSlotBlockBytes;
}

// Writes the tree as a slot state block; false (and out emptied) when there is nothing to write.
bool writeSlotBlock (const juce::ValueTree& tree, juce::MemoryBlock& out)
{
    // out is emptied first, so a tree that yields no XML leaves an empty block rather than stale
    // data.
    out.reset();
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return ! out.isEmpty();
}

// Raises both guard flags for the lifetime of a state replacement: the audio path passes audio
// through and dirty tracking ignores the changes. They are lowered, and the editor notified, on
// every exit.
class ScopedStateSwap
{
public:
    ScopedStateSwap (std::atomic<bool>& swapFlag, std::atomic<bool>& suspendFlag, std::function<void()> onEnd)
        : swap (swapFlag), suspend (suspendFlag), end (std::move (onEnd))
    {
        swap = true;
        suspend = true;
    }

    // The flags are lowered before end runs, so the notified editor sees the replacement finished.
    ~ScopedStateSwap()
    {
        suspend = false;
        swap = false;
        end();
    }

private:
    std::atomic<bool>& swap;
    std::atomic<bool>& suspend;
    std::function<void()> end;
};
} // namespace

//==============================================================================
juce::ValueTree readSlotStateBlock (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state)
{
    // The size check runs before any parsing, so oversized or empty input is never parsed.
    if (! hasSlotBlockSize (block))
        return {};

    const auto xml = parseBinaryXmlSafely (block.getData(), block.getSize());
    return xml != nullptr ? readIncomingParameterState (*xml, state, IncomingState::slot) : juce::ValueTree {};
}

//==============================================================================
void KlomparAudioProcessor::captureLiveState (juce::MemoryBlock& out)
{
    auto tree = parameters.copyState();
    if (! tree.isValid())
    {
        out.reset();
        return;
    }

    // Each captured block carries filterOffSentinelsVersion 1, written before the volatile items
    // are stripped.
    tree.setProperty ("filterOffSentinelsVersion", 1, nullptr);
    stripVolatileStateItems (tree);
    // On failure out stays empty, which later validity checks reject.
    writeSlotBlock (tree, out);
}

juce::ValueTree KlomparAudioProcessor::decodeSlotBlob (const juce::MemoryBlock& block) const
{
    return readSlotStateBlock (block, parameters);
}

bool KlomparAudioProcessor::isValidSlotBlob (const juce::MemoryBlock& block) const
{
    return decodeSlotBlob (block).isValid();
}

bool KlomparAudioProcessor::applySlotBlob (const juce::MemoryBlock& block)
{
    const juce::ScopedLock lock (stateOperationLock);
    // The swap is raised before decoding, so even a refused block raises and lowers the flags and
    // sends a change notification on return.
    const ScopedStateSwap swap (stateSwapInProgress, dirtyTrackingSuspended, [this] { requestChangeNotification(); });

    auto tree = decodeSlotBlob (block);
    if (! tree.isValid())
        return false;

    const auto live = parameters.copyState();
    // Decoded trees carry no bypass, so the live bypass is carried into the incoming tree by
    // carryParamFromTree; a slot change leaves bypass where it was.
    carryParamFromTree (live, tree, ParameterIds::bypassOn);
    replaceLiveState (parameters, tree);
    return true;
}

//==============================================================================
void KlomparAudioProcessor::switchToSlotA() { switchToSlot (0); }
void KlomparAudioProcessor::switchToSlotB() { switchToSlot (1); }

void KlomparAudioProcessor::switchToSlot (int target)
{
    const juce::ScopedLock lock (stateOperationLock);

    const auto leaving = getActiveSlot();
    // Switching to the active slot does nothing.
    if (leaving == target)
        return;

    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        // The leaving slot is captured before the target is read, so its stored block holds the
        // edits made while it was active.
        captureLiveState (slotBlobs[leaving]);
    }

    juce::MemoryBlock incoming;
    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        // Only the copy happens under the spinlock; the decode and the state replacement run
        // outside it.
        copyBlock (incoming, slotBlobs[target]);
    }

    // A slot that holds no valid state cannot become active; the left slot keeps its fresh block.
    if (! applySlotBlob (incoming))
        return;

    // The active slot flips only after the state has been applied.
    slotAActive = target == 0;
    // A slot visited for the first time takes the live state as its baseline.
    if (! slotHasBaseline[(size_t) target])
        captureSlotBaseline (target);
    updateSlotDirtyState (target);
    dirtyHoldOffUntil = 0;
    requestChangeNotification();
    requestHostStateNotification();
}

bool KlomparAudioProcessor::storeSlotState (int slot, const juce::MemoryBlock& block)
{
    slot = clampSlot (slot);
    const juce::ScopedLock lock (stateOperationLock);

    // The block is decoded and written again, so what is stored is the decoder's tree, without the
    // bypass, rather than the caller's bytes.
    const auto tree = decodeSlotBlob (block);
    if (! tree.isValid())
        return false;

    juce::MemoryBlock stored;
    if (! writeSlotBlock (tree, stored))
        return false;

    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        copyBlock (slotBlobs[slot], stored);
    }

    // Applying to the live state notifies the editor itself.
    const auto active = slot == getActiveSlot();
    if (active && ! applySlotBlob (stored))
        return false;
    if (! active)
        requestChangeNotification();

    requestHostStateNotification();
    return true;
}

bool KlomparAudioProcessor::getSlotStateBlob (int slot, juce::MemoryBlock& out)
{
    slot = clampSlot (slot);
    const juce::ScopedLock lock (stateOperationLock);

    // The active slot's stored block may lag behind live edits, so its state is captured fresh.
    if (slot == getActiveSlot())
    {
        captureLiveState (out);
    }
    else
    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        copyBlock (out, slotBlobs[slot]);
    }

    // The result is valid only if the copied or captured block decodes.
    return isValidSlotBlob (out);
}

bool KlomparAudioProcessor::getSlotStateTree (int slot, juce::ValueTree& out)
{
    out = {};

    juce::MemoryBlock block;
    if (! getSlotStateBlob (slot, block))
        return false;

    auto tree = decodeSlotBlob (block);
    if (! tree.isValid())
        return false;

    out = tree;
    return true;
}

bool KlomparAudioProcessor::copySlot (int from, int to)
{
    from = clampSlot (from);
    to = clampSlot (to);
    // Copying a slot onto itself succeeds without any work.
    if (from == to)
        return true;

    const juce::ScopedLock lock (stateOperationLock);

    juce::MemoryBlock block;
    if (! getSlotStateBlob (from, block))
        return false;

    // The source's baseline, names, dirty flag and baseline flag are read before the store, which
    // may replace the live state when the target is active.
    const auto baseline = getSlotBaseline (from);
    juce::String names[2];
    getSlotPresetNames (names[0], names[1]);
    const auto dirty = (bool) slotDirty[(size_t) from];
    const auto hasBaseline = (bool) slotHasBaseline[(size_t) from];

    if (! storeSlotState (to, block))
        return false;

    setSlotMetadata (to, cleanSlotName (names[from]), dirty, hasBaseline, baseline);
    return true;
}

void KlomparAudioProcessor::setSlotMetadata (int slot, const juce::String& name, bool dirty, bool hasBaseline,
                                             const std::vector<float>& baseline)
{
    slot = clampSlot (slot);
    const juce::ScopedLock lock (stateOperationLock);

    setSlotPresetName (slot, name);
    for (size_t i = 0; i < (size_t) numTrackedParameters; ++i)
        slotBaselines[slot][i] = i < baseline.size() ? juce::jlimit (0.0f, 1.0f, baseline[i]) : 0.0f;

    slotHasBaseline[(size_t) slot] = hasBaseline;
    // A slot without a baseline is never marked dirty.
    slotDirty[(size_t) slot] = hasBaseline && dirty;
    requestChangeNotification();
    requestHostStateNotification();
}

bool KlomparAudioProcessor::resetSlotToDefault (int slot)
{
    slot = clampSlot (slot);
    const juce::ScopedLock lock (stateOperationLock);

    auto tree = parameters.copyState();
    // Defaults are written into a copy of the live tree, so the block keeps the live state's
    // structure.
    writeDefaultValuesToTree (tree, parameters);
    stripVolatileStateItems (tree);

    juce::MemoryBlock block;
    if (! writeSlotBlock (tree, block))
        return false;

    float defaults[numTrackedParameters] {};
    for (int i = 0; i < numTrackedParameters; ++i)
        if (auto* parameter = trackedParameters[(size_t) i])
            defaults[i] = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());

    if (! storeSlotState (slot, block))
        return false;

    setSlotPresetName (slot, defaultSlotName);
    for (int i = 0; i < numTrackedParameters; ++i)
        slotBaselines[slot][i] = defaults[i];
    slotHasBaseline[(size_t) slot] = true;
    slotDirty[(size_t) slot] = false;
    requestChangeNotification();
    requestHostStateNotification();
    return true;
}

void KlomparAudioProcessor::presetApplied (const juce::String& presetName)
{
    const juce::ScopedLock lock (stateOperationLock);

    const auto slot = getActiveSlot();
    setSlotPresetName (slot, presetName);
    // The active slot takes the applied preset's name and a new baseline from the live state.
    captureSlotBaseline (slot);
    requestChangeNotification();
}

//==============================================================================
void KlomparAudioProcessor::setSlotPresetName (int slot, const juce::String& name)
{
    // The name is cleaned before the spinlock is taken, so only the assignment is done while it is
    // held.
    const auto cleaned = cleanSlotName (name);
    const juce::SpinLock::ScopedLockType nameLock (slotNameLock);
    slotPresetNames[clampSlot (slot)] = cleaned;
}

void KlomparAudioProcessor::setSlotPresetNames (const juce::String& nameA, const juce::String& nameB)
{
    const auto cleanedA = cleanSlotName (nameA);
    const auto cleanedB = cleanSlotName (nameB);
    const juce::SpinLock::ScopedLockType nameLock (slotNameLock);
    slotPresetNames[0] = cleanedA;
    slotPresetNames[1] = cleanedB;
}

void KlomparAudioProcessor::getSlotPresetNames (juce::String& nameA, juce::String& nameB)
{
    const juce::SpinLock::ScopedLockType nameLock (slotNameLock);
    nameA = slotPresetNames[0];
    nameB = slotPresetNames[1];
}

//==============================================================================
// The first preparation gives every empty slot the live state, so both slots can be switched
// to from then on. Later preparations never touch the slots.
void KlomparAudioProcessor::seedEmptySlots()
{
    const juce::ScopedLock lock (stateOperationLock);
    if (slotsSeeded)
        return;

    // Emptiness is read under the spinlock, the live state is captured outside it, and only the
    // copies are made under it again.
    bool empty[2] {};
    {
        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        empty[0] = slotBlobs[0].isEmpty();
        empty[1] = slotBlobs[1].isEmpty();
    }

    if (empty[0] || empty[1])
    {
        juce::MemoryBlock live;
        captureLiveState (live);

        const juce::SpinLock::ScopedLockType blobLock (slotBlobLock);
        for (int slot = 0; slot < 2; ++slot)
            if (empty[slot])
                copyBlock (slotBlobs[slot], live);
    }

    // The flag is set even when neither slot was empty, so the check runs only once.
    slotsSeeded = true;
}
