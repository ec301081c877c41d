#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What counts as "edited" for a slot: two values of a tracked parameter are the same when
// their comparison keys are, so a change the user cannot see (a hundredth of a dB, a fraction
// of a Hz or a percent) never marks a slot dirty. Pure functions, safe on any thread.

// The key of a real value v: whole units (ties to even) for the mix, the choices and switches,
// whole Hz for the filters with every "off" value keyed -1, hundredths (ties to even) otherwise.
double parameterComparisonKey (const juce::String& parameterID, double value) noexcept;

// Compares two normalised values (0..1) of the parameter by their keys; a parameter the state
// does not have falls back to the normalised values within 0.000001.
bool slotValuesEqual (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      float normalisedA, float normalisedB);

// The same for a parameter object already looked up (null: the fallback above).
bool slotValuesEqual (const juce::RangedAudioParameter* parameter, const juce::String& parameterID,
                      float normalisedA, float normalisedB) noexcept;
