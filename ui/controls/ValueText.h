#pragma once

#include <juce_core/juce_core.h>

// Drops the minus sign of a text that shows a negative zero ("-0.00 dB" → "0.00 dB",
// "-0,0" → "0,0", "-0" → "0"); every other text ("-0.01", "-.0", "- 0", "-5") is returned as it is.
juce::String stripNegativeZero (const juce::String& text);
