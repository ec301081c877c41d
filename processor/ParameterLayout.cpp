/*
 * Builds the processor's three parameter groups and supplies the range callbacks, value texts and
 * text parsers they use, plus the cut-off readers the audio path calls. Each filter's normalised
 * travel has a 2 % off zone at one end, then runs linearly from 10 Hz to its centre frequency and
 * logarithmically from there to 20 kHz. The To0To1 and From0To1 functions invert each other over
 * the usable part, and the legal-value functions round to whole hertz and fold anything past the
 * end into the off value. Texts, parsers, legal values and the enabled tests all round with
 * roundHalfAway, so they agree on which values count as off.
 */
#include "processor/ParameterLayout.h"

#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace
{
// Rounds halves away from zero (the filters' "is it off" tests use this, not round-half-even).
float roundHalfAway (float value) noexcept { return std::round (value); }

// Logarithmic part of the filter travel: position 0..1 between the centre and 20 kHz.
float logPosition (float hz, float centreHz)
{
    // At the centre frequency the result is 0, at 20 kHz it is 1; for the high-pass (centre 200
    // Hz), 2000 Hz gives log 10 / log 100 = 0.5.
    return (float) (std::log ((double) hz / centreHz) / std::log ((double) filterMaxHz / centreHz));
}

float logFrequency (float position, float centreHz)
{
    // Inverse of the upper half of the travel: position 0.5 gives the centre and 1 gives 20 kHz;
    // for the high-pass, 0.75 gives 200 × 100^0.5 = 2000 Hz.
    return (float) (centreHz * std::pow ((double) filterMaxHz / centreHz, 2.0 * (position - 0.5)));
}

float linearFrequency (float position, float centreHz)
{
    // Lower half of the travel: position 0 gives 10 Hz and 0.5 the centre, so for the low-pass
    // (centre 2000 Hz) 0.25 gives 10 + 0.5 × 1990 = 1005 Hz.
    return filterMinHz + 2.0f * position * (centreHz - filterMinHz);
}

float linearPosition (float hz, float centreHz)
{
    // The result is a distance on the full 0..1 scale, already shrunk by the off zone, so at the
    // centre it is 0.98 / 2 = 0.49; the high-pass adds the 0.02 off zone in front, the low-pass
    // does not. The max keeps the divisor positive.
    return (hz - filterMinHz) / std::max (centreHz - filterMinHz, 0.0001f) * (1.0f - filterOffZone) / 2.0f;
}

juce::String twoDecimalsWithUnit (float value, const char* unit)
{
    auto text = juce::String ((double) value, 2);
    // A small negative value that rounds to zero shows without its minus sign.
    if (text == "-0.00")
        text = "0.00";
    return text + unit;
}

juce::String frequencyText (float hz)
{
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

// Typed frequencies may carry the " Hz" our own value texts end with.
juce::String withoutHertzSuffix (const juce::String& text)
{
    auto trimmed = text.trim();
    // Only the letters go; the space before them is trimmed later by parseValueWithUnit, and "12
    // kHz" keeps its "k" and so reads as 0.
    if (trimmed.endsWithIgnoreCase ("hz"))
        trimmed = trimmed.dropLastCharacters (2);
    return trimmed;
}

std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const char* id, const char* name,
                                                                 const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoiceParameter (ParameterIds::limiterButton, "Limiter Mode", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeChannelModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoiceParameter (ParameterIds::channelMode, "Channel Mode (ignored in mono)", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterChoice> makeFilterPlacementParameter (const juce::StringArray& choices, int defaultIndex)
{
    return makeChoiceParameter (ParameterIds::filterButton, "Filters Placement", choices, defaultIndex);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const char* id, const char* name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
}

std::unique_ptr<juce::AudioParameterFloat> makeUnitParameter (const char* id, const char* name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              const char* unit,
                                                              juce::String (*toText) (float, int),
                                                              float (*fromText) (const juce::String&))
{
    return makeFloatParameter (id, name, range, defaultValue,
                               juce::AudioParameterFloatAttributes().withLabel (unit)
                                                                    .withStringFromValueFunction (toText)
                                                                    .withValueFromStringFunction (fromText));
}

std::unique_ptr<juce::AudioParameterBool> makeSwitchParameter (const char* id, const char* name)
{
    // Switches start off and show and read their values through the On/Off functions below.
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 }, name, false,
                                                       juce::AudioParameterBoolAttributes()
                                                           .withStringFromValueFunction (onOffValueToText)
                                                           .withValueFromStringFunction (onOffTextToValue));
}

std::unique_ptr<juce::AudioParameterFloat> makePedalParameter (const char* id, const char* name,
                                                               float minimum, float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, minimum, maximum, defaultValue);
}
} // namespace

//==============================================================================
float hpfFrequencyFrom0To1 (float, float, float normalised)
{
    const auto t = juce::jlimit (0.0f, 1.0f, normalised);
    // Below 0.02 the control sits in the off zone and the stored value is 0 Hz, the high-pass off
    // value.
    if (t < filterOffZone)
        return highPassOffHz;

    // Rescales the rest of the travel to 0..1: normalised 0.02 gives 10 Hz, 0.51 gives 0.5 and so
    // 200 Hz, 1 gives 20 kHz.
    const auto c = (t - filterOffZone) / (1.0f - filterOffZone);
    return c <= 0.5f ? linearFrequency (c, hpfCentreHz) : logFrequency (c, hpfCentreHz);
}

float hpfFrequencyTo0To1 (float, float, float hz)
{
    auto a = roundHalfAway (hz);
    // Rounding first makes the off test match the legal-value and text functions: 9.4 Hz maps to 0
    // (off), 9.6 Hz to the first position past the off zone.
    if (a < filterMinHz)
        return 0.0f;

    a = std::min (a, filterMaxHz);
    if (a <= hpfCentreHz)
        return filterOffZone + linearPosition (a, hpfCentreHz);

    const auto r = logPosition (a, hpfCentreHz);
    // Worked case: 2000 Hz gives r = 0.5 and 0.02 + 0.98 × 0.75 = 0.755, which
    // hpfFrequencyFrom0To1 turns back into 2000 Hz; the clamp keeps rounding error inside the
    // usable travel.
    return juce::jlimit (filterOffZone, 1.0f, filterOffZone + (1.0f - filterOffZone) * (0.5f + 0.5f * r));
}

float hpfLegalValue (float, float, float hz)
{
    const auto a = roundHalfAway (hz);
    // Rounded values below 10 become 0 (off), the rest whole hertz up to 20 kHz; 12.4 becomes 12.
    return a < filterMinHz ? highPassOffHz : std::min (a, filterMaxHz);
}

float lpfFrequencyFrom0To1 (float, float, float normalised)
{
    const auto t = juce::jlimit (0.0f, 1.0f, normalised);
    // The low-pass off zone is at the top: above 0.98 the stored value is 20001, and 0.98 itself
    // still gives u = 1, i.e. 20 kHz.
    if (t > 1.0f - filterOffZone)
        return lowPassOffHz;

    const auto u = t / (1.0f - filterOffZone);
    return u <= 0.5f ? linearFrequency (u, lpfCentreHz) : logFrequency (u, lpfCentreHz);
}

float lpfFrequencyTo0To1 (float, float, float hz)
{
    auto a = roundHalfAway (hz);
    // Rounded values above 20 kHz land at the very top, in the off zone; lower ones are raised to
    // at least 10 Hz.
    if (a > filterMaxHz)
        return 1.0f;

    a = std::max (a, filterMinHz);
    if (a <= lpfCentreHz)
        return linearPosition (a, lpfCentreHz);

    const auto r = logPosition (a, lpfCentreHz);
    // Clamped to at most 0.98 so a frequency never lands in the off zone; 20 kHz gives exactly
    // 0.98.
    return juce::jlimit (0.0f, 1.0f - filterOffZone, (1.0f - filterOffZone) * (0.5f + 0.5f * r));
}

float lpfLegalValue (float, float, float hz)
{
    const auto a = roundHalfAway (hz);
    // 20000.4 rounds to 20000 and stays a cut-off, 20000.5 rounds to 20001 and becomes off; values
    // below 10 become 10.
    return a > filterMaxHz ? lowPassOffHz : std::max (a, filterMinHz);
}

//==============================================================================
juce::String decibelValueToText (float value, int)      { return twoDecimalsWithUnit (value, " dB"); }
juce::String millisecondsValueToText (float value, int) { return twoDecimalsWithUnit (value, " ms"); }

juce::String percentValueToText (float value, int)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, value))) + "%";
}

juce::String hpfValueToText (float value, int) { return hpfFrequencyToText (value); }
juce::String lpfValueToText (float value, int) { return lpfFrequencyToText (value); }
juce::String onOffValueToText (bool on, int)   { return on ? "On" : "Off"; }

juce::String hpfFrequencyToText (float hz)
{
    // Same rounded test as hpfLegalValue, so 9.6 Hz shows "10 Hz" and 9.4 Hz shows "Off".
    return roundHalfAway (hz) < filterMinHz ? juce::String ("Off") : frequencyText (hz);
}

juce::String lpfFrequencyToText (float hz)
{
    return roundHalfAway (hz) > filterMaxHz ? juce::String ("Off") : frequencyText (hz);
}

//==============================================================================
float decibelTextToValue (const juce::String& text)      { return parseValueWithUnit (text); }
float millisecondsTextToValue (const juce::String& text) { return parseValueWithUnit (text); }

float percentTextToValue (const juce::String& text)
{
    return juce::jlimit (0.0f, 100.0f, parseValueWithUnit (text));
}

float hpfTextToValue (const juce::String& text)
{
    // Typed "off" in any case gives the off value; unreadable text parses as 0, which also falls
    // below 10 Hz and so switches the filter off.
    if (text.trim().equalsIgnoreCase ("off"))
        return highPassOffHz;

    const auto a = roundHalfAway (parseValueWithUnit (withoutHertzSuffix (text)));
    return a < filterMinHz ? highPassOffHz : std::min (a, filterMaxHz);
}

float lpfTextToValue (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return lowPassOffHz;

    const auto a = roundHalfAway (parseValueWithUnit (withoutHertzSuffix (text)));
    // Anything rounding above 20 kHz, such as a typed 20001 or 25000, is off; unreadable text
    // reads as 0 and is raised to 10 Hz.
    return a > filterMaxHz ? lowPassOffHz : juce::jlimit (filterMinHz, filterMaxHz, a);
}

bool onOffTextToValue (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Only "on", "true" (any case) and "1" read as on; every other text, empty included, reads as
    // off.
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}

float parseValueWithUnit (const juce::String& text)
{
    auto remainder = text.trim();

    if (remainder.endsWithChar ('%'))
    {
        remainder = remainder.dropLastCharacters (1).trim();
    }
    else
    {
        // Order matters: "ms" and "sec" are tried before "s", so "5ms" loses both letters instead
        // of leaving "5m", which would read as 0.
        for (auto* unit : { "db", "ms", "sec", "s", "x" })
        {
            if (remainder.endsWithIgnoreCase (unit))
            {
                remainder = remainder.dropLastCharacters ((int) std::strlen (unit)).trim();
                break;
            }
        }
    }

    if (remainder.isEmpty())
        return 0.0f;

    bool seenDigit = false, seenPoint = false;
    // Accepts an optional leading sign, digits and at most one decimal point; exponents, commas
    // and inner spaces all give 0, so "+.5" reads 0.5 while "1e3" and "1,5" read 0.
    for (int i = 0; i < remainder.length(); ++i)
    {
        const auto c = remainder[i];
        if (c >= '0' && c <= '9')
            seenDigit = true;
        else if ((c == '+' || c == '-') && i == 0)
            continue;
        else if (c == '.' && ! seenPoint)
            seenPoint = true;
        else
            return 0.0f;
    }

    if (! seenDigit)
        return 0.0f;

    // JUCE's reader always takes "." as the decimal point; std::strtod would follow the locale the
    // host has set and read "12.5" as 12 under a comma-decimal one.
    const auto value = (float) remainder.getDoubleValue();
    return std::isfinite (value) ? value : 0.0f;
}

//==============================================================================
bool isHighPassEnabled (float hz) noexcept { return roundHalfAway (hz) >= filterMinHz; }

float getHighPassCutoff (float hz) noexcept
{
    const auto a = roundHalfAway (hz);
    // The off value 0 yields 10 Hz, so the result is a valid filter frequency whether or not
    // isHighPassEnabled holds.
    return a < filterMinHz ? filterMinHz : std::min (a, filterMaxHz);
}

bool isLowPassEnabled (float hz) noexcept { return roundHalfAway (hz) <= filterMaxHz; }

float getLowPassCutoff (float hz, double sampleRate) noexcept
{
    const auto a = roundHalfAway (hz);
    // The off value 20001 falls to 20 kHz, so before the sample-rate cap the result lies between
    // 10 Hz and 20 kHz.
    const auto cutoff = a > filterMaxHz ? filterMaxHz : juce::jlimit (filterMinHz, filterMaxHz, a);
    // Keeps the cut-off below half the sample rate: at 32 kHz the cap is 15680 Hz, at 44.1 kHz it
    // is 21609 Hz and leaves 20 kHz as it is.
    return std::min (cutoff, 0.49f * (float) sampleRate);
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout KlomparAudioProcessor::createParameterLayout()
{
    using namespace ParameterIds;
    using Range = juce::NormalisableRange<float>;

    // Groups go in as general, pedal, advanced, children in the order given, which yields
    // ParameterIds::hostOrder; completeParameterTree appends missing entries in this order.
    auto general = std::make_unique<juce::AudioProcessorParameterGroup> ("general", "General", "/");
    general->addChild (makeSwitchParameter (bypassOn, "Bypass"),
                       makeUnitParameter (inputGain, "Input", Range (-30.0f, 30.0f, 0.0f), 0.0f, "dB",
                                          decibelValueToText, decibelTextToValue),
                       makeUnitParameter (outputGain, "Output", Range (-30.0f, 30.0f, 0.0f), 0.0f, "dB",
                                          decibelValueToText, decibelTextToValue));

    auto pedal = std::make_unique<juce::AudioProcessorParameterGroup> ("pedal", "Pedal", "/");
    pedal->addChild (makePedalParameter (klmpPedalSensitivity, "Sensitivity", 0.0f, 10.0f, 5.0f),
                     makePedalParameter (klmpPedalKlmp, "Klmp", 0.0f, 100.0f, 50.0f),
                     makePedalParameter (klmpPedalOutput, "Output", -16.0f, 16.0f, 0.0f));

    auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> ("advanced", "Advanced", "/");
    // Choices default to index 0: limiter Off, Stereo, Pre Pedal. The HPF range runs 0..20000 with
    // default 0 and the LPF range 10..20001 with default 20001, so both filters start off, and
    // their callbacks replace the range's linear mapping and interval. Delay steps by 0.01 ms over
    // 0..6; Global Mix defaults to 100 %.
    advanced->addChild (makeLimiterModeParameter ({ "Off", "Safe", "Aggro" }, 0),
                        makeChannelModeParameter ({ "Stereo", "Dual Mono" }, 0),
                        makeUnitParameter (hpfHz, "HPF",
                                           Range (0.0f, filterMaxHz, hpfFrequencyFrom0To1, hpfFrequencyTo0To1, hpfLegalValue),
                                           highPassOffHz, "Hz", hpfValueToText, hpfTextToValue),
                        makeUnitParameter (lpfHz, "LPF",
                                           Range (filterMinHz, lowPassOffHz, lpfFrequencyFrom0To1, lpfFrequencyTo0To1, lpfLegalValue),
                                           lowPassOffHz, "Hz", lpfValueToText, lpfTextToValue),
                        makeFilterPlacementParameter ({ "Pre Pedal", "Post Pedal" }, 0),
                        makeSwitchParameter (wetPolarity, "Phase Flip"),
                        makeUnitParameter (msDelayForPhase, "Delay (ms)", Range (0.0f, 6.0f, 0.01f), 0.0f, "ms",
                                           millisecondsValueToText, millisecondsTextToValue),
                        makeUnitParameter (globalMix, "Global Mix", Range (0.0f, 100.0f, 0.0f), 100.0f, "%",
                                           percentValueToText, percentTextToValue));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (general), std::move (pedal), std::move (advanced));
    return layout;
}
