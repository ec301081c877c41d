#pragma once

// Parameter ids. They are stored in every host state, slot state block and preset file,
// so they never change.
namespace ParameterIds
{
inline constexpr const char* bypassOn             = "bypassOn";
inline constexpr const char* inputGain            = "inputGain";
inline constexpr const char* outputGain           = "outputGain";
inline constexpr const char* klmpPedalSensitivity = "klmpPedalSensitivity";
inline constexpr const char* klmpPedalKlmp        = "klmpPedalKlmp";
inline constexpr const char* klmpPedalOutput      = "klmpPedalOutput";
inline constexpr const char* limiterButton        = "limiterButton";
inline constexpr const char* channelMode          = "channelMode";
inline constexpr const char* hpfHz                = "hpfHz";
inline constexpr const char* lpfHz                = "lpfHz";
inline constexpr const char* filterButton         = "filterButton";
inline constexpr const char* wetPolarity          = "wetPolarity";
inline constexpr const char* msDelayForPhase      = "msDelayForPhase";
inline constexpr const char* globalMix            = "globalMix";

inline constexpr int numParameters = 14;

// Host order: the order in which the layout presents the parameters.
inline constexpr const char* hostOrder[numParameters] = {
    bypassOn, inputGain, outputGain,
    klmpPedalSensitivity, klmpPedalKlmp, klmpPedalOutput,
    limiterButton, channelMode, hpfHz, lpfHz, filterButton, wetPolarity, msDelayForPhase, globalMix
};
} // namespace ParameterIds
