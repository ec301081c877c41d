#pragma once

#include <juce_core/juce_core.h>

// Mappings, legal values and value texts of the host-visible parameters, and the helpers the
// audio path uses to read the two filter cut-offs. All functions are pure and thread-safe; the
// text functions allocate and are never called on the audio thread, the cut-off helpers are.

// The high-pass cut-off stores 0 for "off", the low-pass cut-off 20001; otherwise both hold an
// integer frequency from 10 to 20000 Hz.
inline constexpr float highPassOffHz = 0.0f;
inline constexpr float lowPassOffHz  = 20001.0f;
inline constexpr float filterMinHz   = 10.0f;
inline constexpr float filterMaxHz   = 20000.0f;

// Filter control travel: the off zone takes 2 % at one end; the rest is linear from 10 Hz up to
// the centre frequency, then logarithmic up to 20 kHz.
inline constexpr float filterOffZone = 0.02f;
inline constexpr float hpfCentreHz   = 200.0f;
inline constexpr float lpfCentreHz   = 2000.0f;

// Range callbacks (range start, range end, value); start and end are not used.
float hpfFrequencyFrom0To1 (float rangeStart, float rangeEnd, float normalised);
float hpfFrequencyTo0To1   (float rangeStart, float rangeEnd, float hz);
float hpfLegalValue        (float rangeStart, float rangeEnd, float hz);
float lpfFrequencyFrom0To1 (float rangeStart, float rangeEnd, float normalised);
float lpfFrequencyTo0To1   (float rangeStart, float rangeEnd, float hz);
float lpfLegalValue        (float rangeStart, float rangeEnd, float hz);

// Value to text: the maximum length is ignored, the whole text is returned.
juce::String decibelValueToText      (float value, int maximumLength);
juce::String millisecondsValueToText (float value, int maximumLength);
juce::String percentValueToText      (float value, int maximumLength);
juce::String hpfValueToText          (float value, int maximumLength);
juce::String lpfValueToText          (float value, int maximumLength);
juce::String onOffValueToText        (bool on, int maximumLength);

// Text to value.
float decibelTextToValue      (const juce::String& text);
float millisecondsTextToValue (const juce::String& text);
float percentTextToValue      (const juce::String& text);
float hpfTextToValue          (const juce::String& text);
float lpfTextToValue          (const juce::String& text);
bool  onOffTextToValue        (const juce::String& text);

// Reads a typed number with at most one unit suffix ("%", "dB", "ms", "sec", "s", "x");
// anything that is not a plain decimal number reads as 0.
float parseValueWithUnit (const juce::String& text);

juce::String hpfFrequencyToText (float hz);
juce::String lpfFrequencyToText (float hz);

// Cut-off helpers on raw parameter values in Hz (audio thread safe).
bool  isHighPassEnabled (float hz) noexcept;
float getHighPassCutoff (float hz) noexcept;
bool  isLowPassEnabled  (float hz) noexcept;
float getLowPassCutoff  (float hz, double sampleRate) noexcept;
