#pragma once

#include <juce_core/juce_core.h>

// Values built once when the library is loaded, before any processor exists, and never changed.
namespace Ombrix
{
// Component property that tags a control with the index of the parameter it is attached to,
// so the automation gesture shield can report it to the host.
extern const juce::Identifier automationParameterProperty;

// Limiter ceiling: -0.01 dBFS (0.99884939).
extern const float limiterCeiling;

// Hard clip behind the limiter: -0.003 dBFS (0.99965465).
extern const float limiterHardClip;
} // namespace Ombrix
