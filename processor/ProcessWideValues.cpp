/*
 * Defines the shared constants; both limiter levels are 10 raised to a small negative power, so
 * just below 1.
 */
#include "processor/ProcessWideValues.h"

#include <cmath>

namespace Ombrix
{
const juce::Identifier automationParameterProperty { "ombAaxAutomationParameter" };
const float limiterCeiling  = std::pow (10.0f, -0.0005f);
const float limiterHardClip = std::pow (10.0f, -0.00015f);
} // namespace Ombrix
