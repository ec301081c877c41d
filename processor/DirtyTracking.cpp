#include "processor/DirtyTracking.h"

#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterLayout.h"

#include <cmath>

namespace
{
constexpr float unknownParameterTolerance = 0.000001f;
constexpr juce::uint32 baselineHoldOffMs = 200;
constexpr double filterOffKey = -1.0;

// Nearest integer, halves to even (the default floating-point rounding mode).
double nearestEven (double value) noexcept { return std::nearbyint (value); }

float clampedValueOf (const juce::RangedAudioParameter& parameter) noexcept
{
    return juce::jlimit (0.0f, 1.0f, parameter.getValue());
}
} // namespace

double parameterComparisonKey (const juce::String& id, double value) noexcept
{
    using namespace ParameterIds;

    if (id == hpfHz)
        return std::round (value) < (double) filterMinHz ? filterOffKey : nearestEven (value);
    if (id == lpfHz)
        return std::round (value) > (double) filterMaxHz ? filterOffKey : nearestEven (value);
    if (id == globalMix || id == limiterButton || id == filterButton || id == wetPolarity || id == channelMode)
        return nearestEven (value);

    return nearestEven (value * 100.0) / 100.0;
}

bool slotValuesEqual (const juce::RangedAudioParameter* parameter, const juce::String& id, float a, float b) noexcept
{
    if (parameter == nullptr)
        return std::abs (a - b) <= unknownParameterTolerance;

    const auto& range = parameter->getNormalisableRange();
    return parameterComparisonKey (id, (double) range.convertFrom0to1 (a))
        == parameterComparisonKey (id, (double) range.convertFrom0to1 (b));
}

bool slotValuesEqual (const juce::AudioProcessorValueTreeState& state, const juce::String& id, float a, float b)
{
    return slotValuesEqual (state.getParameter (id), id, a, b);
}

//==============================================================================
int KlomparAudioProcessor::trackedIndexOf (const juce::String& parameterID) const noexcept
{
    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedParameterIds[i] == parameterID)
            return i;
    return -1;
}

// The fast path. It runs on whichever thread changed the parameter, the audio thread included,
// so it only reads parameter values and touches atomics. Whatever it decides, it asks for the
// exact recompute on the message thread, which is the authority on the mask.
void KlomparAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    struct RecheckOnExit
    {
        KlomparAudioProcessor& processor;
        ~RecheckOnExit() { processor.requestDirtyRecheck(); }
    } recheck { *this };

    if (dirtyTrackingSuspended || stateSwapInProgress)
        return;

    const auto holdOffUntil = dirtyHoldOffUntil.load();
    if (holdOffUntil != 0 && (std::int32_t) (holdOffUntil - juce::Time::getMillisecondCounter()) > 0)
        return;

    const auto index = trackedIndexOf (parameterID);
    if (index < 0)
        return;

    const auto slot = (size_t) getActiveSlot();
    auto* parameter = trackedParameters[(size_t) index];
    if (parameter == nullptr || ! slotHasBaseline[slot])
        return;

    const auto equal = slotValuesEqual (parameter, parameterID, clampedValueOf (*parameter),
                                        slotBaselines[slot][index]);
    const auto bit = (std::int32_t) (1u << index);

    auto mask = slotDiffMasks[slot].load();
    while (! slotDiffMasks[slot].compare_exchange_weak (mask, equal ? (mask & ~bit) : (mask | bit))) {}
    const auto written = equal ? (mask & ~bit) : (mask | bit);

    if (slotDirty[slot].exchange (written != 0) != (written != 0))
        requestChangeNotification();
}

std::int32_t KlomparAudioProcessor::diffMaskAgainstBaseline (int slot) const
{
    std::int32_t mask = 0;
    for (int i = 0; i < numTrackedParameters; ++i)
        if (auto* parameter = trackedParameters[(size_t) i])
            if (! slotValuesEqual (parameter, trackedParameterIds[i], clampedValueOf (*parameter), slotBaselines[slot][i]))
                mask |= (std::int32_t) (1u << i);
    return mask;
}

void KlomparAudioProcessor::publishSlotDirty (int slot, std::int32_t mask)
{
    slotDiffMasks[(size_t) slot] = mask;
    if (slotDirty[(size_t) slot].exchange (mask != 0) != (mask != 0))
        requestChangeNotification();
}

void KlomparAudioProcessor::updateSlotDirtyState (int slot)
{
    slot = clampSlot (slot);

    // The message thread never waits for a host save or restore running elsewhere: it tries
    // again on the next tick. Whole-state operations recompute under the lock they hold.
    const juce::ScopedTryLock lock (stateOperationLock);
    if (! lock.isLocked())
    {
        requestDirtyRecheck();
        return;
    }

    if (slotHasBaseline[(size_t) slot])
        publishSlotDirty (slot, diffMaskAgainstBaseline (slot));
}

void KlomparAudioProcessor::captureSlotBaseline (int slot)
{
    slot = clampSlot (slot);
    const juce::ScopedLock lock (stateOperationLock);

    // Listener calls from other threads while the baseline is read are ignored (they still
    // request the recheck); the stamp bounds that window should a capture never finish.
    const auto holdOff = juce::Time::getMillisecondCounter() + baselineHoldOffMs;
    auto current = dirtyHoldOffUntil.load();
    while (current < holdOff && ! dirtyHoldOffUntil.compare_exchange_weak (current, holdOff)) {}

    for (int i = 0; i < numTrackedParameters; ++i)
    {
        auto* parameter = trackedParameters[(size_t) i];
        slotBaselines[slot][i] = parameter != nullptr ? clampedValueOf (*parameter) : 0.0f;
    }

    slotHasBaseline[(size_t) slot] = true;
    slotDiffMasks[(size_t) slot] = 0;
    slotDirty[(size_t) slot] = false;
    dirtyHoldOffUntil = 0;
    requestChangeNotification();
}

std::vector<float> KlomparAudioProcessor::getSlotBaseline (int slot) const
{
    slot = clampSlot (slot);
    std::vector<float> values;
    for (const auto& value : slotBaselines[slot])
        values.push_back (value);
    return values;
}
