/*
 * Checks the free functions that map the filter controls between normalised positions and hertz,
 * write and read parameter texts, and read filter cutoffs, then checks the processor's host
 * parameters for order, groups, names, default texts and labels. Most suites are table-driven:
 * each row carries a function pointer, an input and the expected result, and GoogleTest's
 * value-parameterised tests run every row on its own so a failure names the function and the
 * input. The mapping and text rows fix both off zones: high-pass values below 9.5 Hz read as off
 * (0 Hz), and low-pass values from 20000.5 Hz up read as off (20001 Hz).
 */
#include "processor/KlomparAudioProcessor.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
struct MappingCase
{
    // The tests pass 0 for the first two arguments in every call, so only the third argument is
    // varied.
    float (*function) (float, float, float);
    const char* name;
    float input;
    float expected;
};

class FilterMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P (FilterMapping, MapsToExpectedValue)
{
    const auto& c = GetParam();
    // The tolerance is relative plus a small absolute part, so a row expecting 0 (an off value)
    // must hit zero almost exactly, while a row expecting 20000 may be off by about 0.2.
    EXPECT_NEAR (c.function (0.0f, 0.0f, c.input), c.expected, std::abs (c.expected) * 1.0e-5f + 1.0e-6f)
        << c.name << "(" << c.input << ")";
}

// Position 0.0199 still maps to 0 Hz but 0.02 maps to 10 Hz, so the high-pass off zone ends at
// 0.02. On the low-pass side, 0.98 maps to 20000 Hz and 0.9801 already maps to 20001 Hz. Going the
// other way, 9.4 Hz maps to 0 and 9.5 Hz maps to 0.02. Frequencies above the top of the range,
// such as 25000 Hz, map to 1.
INSTANTIATE_TEST_SUITE_P (OffSentinelsAndJoins, FilterMapping, ::testing::Values (
    MappingCase { hpfFrequencyFrom0To1, "hpfFrequencyFrom0To1", 0.0f, 0.0f },
    MappingCase { hpfFrequencyFrom0To1, "hpfFrequencyFrom0To1", 0.0199f, 0.0f },
    MappingCase { hpfFrequencyFrom0To1, "hpfFrequencyFrom0To1", 0.02f, 10.0f },
    MappingCase { hpfFrequencyFrom0To1, "hpfFrequencyFrom0To1", 0.51f, 200.0f },
    MappingCase { hpfFrequencyFrom0To1, "hpfFrequencyFrom0To1", 1.0f, 20000.0f },
    MappingCase { lpfFrequencyFrom0To1, "lpfFrequencyFrom0To1", 0.0f, 10.0f },
    MappingCase { lpfFrequencyFrom0To1, "lpfFrequencyFrom0To1", 0.49f, 2000.0f },
    MappingCase { lpfFrequencyFrom0To1, "lpfFrequencyFrom0To1", 0.98f, 20000.0f },
    MappingCase { lpfFrequencyFrom0To1, "lpfFrequencyFrom0To1", 0.9801f, 20001.0f },
    MappingCase { lpfFrequencyFrom0To1, "lpfFrequencyFrom0To1", 1.0f, 20001.0f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 0.0f, 0.0f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 5.0f, 0.0f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 9.4f, 0.0f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 9.5f, 0.02f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 10.0f, 0.02f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 200.0f, 0.51f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 20000.0f, 1.0f },
    MappingCase { hpfFrequencyTo0To1, "hpfFrequencyTo0To1", 25000.0f, 1.0f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 3.0f, 0.0f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 10.0f, 0.0f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 2000.0f, 0.49f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 20000.0f, 0.98f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 20000.4f, 0.98f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 20000.5f, 1.0f },
    MappingCase { lpfFrequencyTo0To1, "lpfFrequencyTo0To1", 20001.0f, 1.0f },
    MappingCase { hpfLegalValue, "hpfLegalValue", 9.4f, 0.0f },
    MappingCase { hpfLegalValue, "hpfLegalValue", 9.5f, 10.0f },
    MappingCase { hpfLegalValue, "hpfLegalValue", 30000.0f, 20000.0f },
    MappingCase { lpfLegalValue, "lpfLegalValue", 20000.5f, 20001.0f },
    MappingCase { lpfLegalValue, "lpfLegalValue", 3.0f, 10.0f }));

TEST (FilterMapping, HighPassJoinIsContinuousAtTheCentre)
{
    // With the 0.02 off zone shown by the table, this is 0.02 + 0.5 × 0.98 = 0.51, the position
    // the table maps to 200 Hz.
    const auto joinPosition = filterOffZone + 0.5f * (1.0f - filterOffZone);
    // The two probes sit one millionth apart on either side of the join. Each one must stay close
    // to hpfCentreHz, so the mapping may not jump there.
    EXPECT_NEAR (hpfFrequencyFrom0To1 (0, 0, joinPosition - 1.0e-6f), hpfCentreHz, 0.01f);
    EXPECT_NEAR (hpfFrequencyFrom0To1 (0, 0, joinPosition + 1.0e-6f), hpfCentreHz, 0.05f);
}

TEST (FilterMapping, RoundTripsEveryIntegerFrequency)
{
    // Every integer frequency from 10 to 20000 Hz must come back exactly after the trip to a
    // position and back. ASSERT stops at the first frequency that fails, instead of reporting
    // thousands of failures.
    for (int hz = 10; hz <= 20000; ++hz)
    {
        const auto f = (float) hz;
        ASSERT_EQ (hpfLegalValue (0, 0, hpfFrequencyFrom0To1 (0, 0, hpfFrequencyTo0To1 (0, 0, f))), f) << hz;
        ASSERT_EQ (lpfLegalValue (0, 0, lpfFrequencyFrom0To1 (0, 0, lpfFrequencyTo0To1 (0, 0, f))), f) << hz;
    }
}

//==============================================================================
struct TextCase
{
    // The second argument is passed as 4 in every row.
    juce::String (*function) (float, int);
    float value;
    const char* expected;
};

class ValueText : public ::testing::TestWithParam<TextCase> {};

TEST_P (ValueText, WritesExpectedText)
{
    EXPECT_EQ (GetParam().function (GetParam().value, 4), juce::String (GetParam().expected));
}

// -0.004 dB prints as "0.00 dB" with no minus sign, while -0.006 rounds to "-0.01 dB". For
// percentages, 1.5 and 2.5 both print as "2%", and values above 100 or below 0 print as 100% and
// 0%. The filter texts switch to "Off" at the same 9.5 Hz and 20000.5 Hz edges as the mappings.
INSTANTIATE_TEST_SUITE_P (Table, ValueText, ::testing::Values (
    TextCase { decibelValueToText, -0.004f, "0.00 dB" },
    TextCase { decibelValueToText, -0.006f, "-0.01 dB" },
    TextCase { decibelValueToText, 0.0f, "0.00 dB" },
    TextCase { decibelValueToText, -3.5f, "-3.50 dB" },
    TextCase { millisecondsValueToText, 1.25f, "1.25 ms" },
    TextCase { millisecondsValueToText, -0.001f, "0.00 ms" },
    TextCase { percentValueToText, 0.5f, "0%" },
    TextCase { percentValueToText, 1.5f, "2%" },
    TextCase { percentValueToText, 2.5f, "2%" },
    TextCase { percentValueToText, 150.0f, "100%" },
    TextCase { percentValueToText, -3.0f, "0%" },
    TextCase { hpfValueToText, 9.4f, "Off" },
    TextCase { hpfValueToText, 9.5f, "10 Hz" },
    TextCase { hpfValueToText, 200.0f, "200 Hz" },
    TextCase { lpfValueToText, 20000.4f, "20000 Hz" },
    TextCase { lpfValueToText, 20000.5f, "Off" }));

TEST (ValueText, SwitchesReadOnOrOff)
{
    // The bool converts to 1.0f or 0.0f, so these calls cover the two values a switch holds.
    EXPECT_EQ (onOffValueToText (true, 0), "On");
    EXPECT_EQ (onOffValueToText (false, 0), "Off");
}

//==============================================================================
struct ParseCase
{
    float (*function) (const juce::String&);
    const char* text;
    float expected;
};

class TextToValue : public ::testing::TestWithParam<ParseCase> {};

TEST_P (TextToValue, ReadsExpectedValue)
{
    EXPECT_FLOAT_EQ (GetParam().function (GetParam().text), GetParam().expected) << "\"" << GetParam().text << "\"";
}

// The plain parser accepts spaces, a sign, a leading or trailing dot and unit letters in any case.
// Exponents, commas, a double sign, two dots, empty text, "200 Hz" and a number too large to read
// all give 0. The filter parsers read "off" as each filter's off value, map unreadable text to the
// bottom of their range, and accept "Hz" in any case.
INSTANTIATE_TEST_SUITE_P (Table, TextToValue, ::testing::Values (
    ParseCase { parseValueWithUnit, " 12.5 dB ", 12.5f },
    ParseCase { parseValueWithUnit, "-3db", -3.0f },
    ParseCase { parseValueWithUnit, "50 %", 50.0f },
    ParseCase { parseValueWithUnit, "+.5", 0.5f },
    ParseCase { parseValueWithUnit, "5.", 5.0f },
    ParseCase { parseValueWithUnit, "5sec", 5.0f },
    ParseCase { parseValueWithUnit, "1e3", 0.0f },
    ParseCase { parseValueWithUnit, "1,5", 0.0f },
    ParseCase { parseValueWithUnit, "--5", 0.0f },
    ParseCase { parseValueWithUnit, "", 0.0f },
    ParseCase { parseValueWithUnit, "1.2.3", 0.0f },
    ParseCase { parseValueWithUnit, "200 Hz", 0.0f },
    ParseCase { parseValueWithUnit, "99999999999999999999999999999999999999999999", 0.0f },
    ParseCase { decibelTextToValue, "45 dB", 45.0f },
    ParseCase { percentTextToValue, "150%", 100.0f },
    ParseCase { percentTextToValue, "-5", 0.0f },
    ParseCase { millisecondsTextToValue, "1.5 ms", 1.5f },
    ParseCase { hpfTextToValue, "OFF", 0.0f },
    ParseCase { hpfTextToValue, "9", 0.0f },
    ParseCase { hpfTextToValue, "9.5", 10.0f },
    ParseCase { hpfTextToValue, "25000", 20000.0f },
    ParseCase { hpfTextToValue, "abc", 0.0f },
    ParseCase { lpfTextToValue, "off", 20001.0f },
    ParseCase { lpfTextToValue, "abc", 10.0f },
    ParseCase { lpfTextToValue, "20000.6", 20001.0f },
    // The texts the filters write read back as the same frequency.
    ParseCase { hpfTextToValue, "2000 Hz", 2000.0f },
    ParseCase { hpfTextToValue, "  80hz ", 80.0f },
    ParseCase { lpfTextToValue, "2000 Hz", 2000.0f },
    ParseCase { lpfTextToValue, "12000 HZ", 12000.0f }));

TEST (TextToValue, SwitchTexts)
{
    // Only "true", "on" and "1" read as on, ignoring case and outer spaces; "yes" and "1.0" read
    // as off.
    EXPECT_TRUE (onOffTextToValue (" TRUE "));
    EXPECT_TRUE (onOffTextToValue ("on"));
    EXPECT_TRUE (onOffTextToValue ("1"));
    EXPECT_FALSE (onOffTextToValue ("yes"));
    EXPECT_FALSE (onOffTextToValue ("1.0"));
    EXPECT_FALSE (onOffTextToValue ("Off"));
}

//==============================================================================
TEST (CutoffHelpers, ReadFilterParameters)
{
    // A high-pass value is enabled from 9.5 Hz, and its cutoff is held to 10 to 20000 Hz. A
    // low-pass cutoff is held to 20000 Hz at 44.1 kHz, but at 32 kHz the expected 15680 Hz is 0.49
    // of the sample rate, below the requested 18000 Hz.
    EXPECT_FALSE (isHighPassEnabled (9.4f));
    EXPECT_TRUE (isHighPassEnabled (9.5f));
    EXPECT_EQ (getHighPassCutoff (0.0f), 10.0f);
    EXPECT_EQ (getHighPassCutoff (25000.0f), 20000.0f);
    EXPECT_TRUE (isLowPassEnabled (20000.4f));
    EXPECT_FALSE (isLowPassEnabled (20001.0f));
    EXPECT_EQ (getLowPassCutoff (20001.0f, 44100.0), 20000.0f);
    EXPECT_EQ (getLowPassCutoff (18000.0f, 32000.0), 15680.0f);
    EXPECT_EQ (getLowPassCutoff (3.0f, 48000.0), 10.0f);
}

//==============================================================================
TEST (ParameterLayout, HostSeesFourteenParametersInGroupsAndOrder)
{
    KlomparAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT stops here, so the loop below never indexes past the end of the parameter list.
    ASSERT_EQ (parameters.size(), ParameterIds::numParameters);

    for (int i = 0; i < ParameterIds::numParameters; ++i)
    {
        // dynamic_cast gives null for a parameter that has no ID, and the ASSERT stops the test
        // before paramID is read.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (ParameterIds::hostOrder[i]));
    }

    // Passing false lists only the top-level groups, not any groups nested inside them.
    const auto& groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getID(), "general");
    EXPECT_EQ (groups[0]->getName(), "General");
    EXPECT_EQ (groups[1]->getID(), "pedal");
    EXPECT_EQ (groups[2]->getID(), "advanced");
    EXPECT_EQ (groups[2]->getName(), "Advanced");
    // The host's bypass parameter must be the same object as the "bypassOn" parameter in the
    // state, not a separate one.
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter ("bypassOn"));
}

struct ParameterCase
{
    const char* id;
    const char* name;
    const char* defaultText;
    const char* label;
};

class ParameterDefaults : public ::testing::TestWithParam<ParameterCase> {};

TEST_P (ParameterDefaults, NameDefaultTextAndLabel)
{
    KlomparAudioProcessor processor;
    auto* parameter = processor.parameters.getParameter (GetParam().id);
    ASSERT_NE (parameter, nullptr);
    // The 100-character limit lets the longest name, "Channel Mode (ignored in mono)", come back
    // whole.
    EXPECT_EQ (parameter->getName (100), juce::String (GetParam().name));
    // Each case builds a new processor, so the current value is the default value.
    EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (GetParam().defaultText));
    EXPECT_EQ (parameter->getLabel(), juce::String (GetParam().label));
}

INSTANTIATE_TEST_SUITE_P (Table, ParameterDefaults, ::testing::Values (
    ParameterCase { "bypassOn", "Bypass", "Off", "" },
    ParameterCase { "inputGain", "Input", "0.00 dB", "dB" },
    ParameterCase { "outputGain", "Output", "0.00 dB", "dB" },
    ParameterCase { "klmpPedalSensitivity", "Sensitivity", "5.00", "" },
    ParameterCase { "klmpPedalKlmp", "Klmp", "50.00", "" },
    ParameterCase { "klmpPedalOutput", "Output", "0.00", "" },
    ParameterCase { "limiterButton", "Limiter Mode", "Off", "" },
    ParameterCase { "channelMode", "Channel Mode (ignored in mono)", "Stereo", "" },
    ParameterCase { "hpfHz", "HPF", "Off", "Hz" },
    ParameterCase { "lpfHz", "LPF", "Off", "Hz" },
    ParameterCase { "filterButton", "Filters Placement", "Pre Pedal", "" },
    ParameterCase { "wetPolarity", "Phase Flip", "Off", "" },
    ParameterCase { "msDelayForPhase", "Delay (ms)", "0.00 ms", "ms" },
    ParameterCase { "globalMix", "Global Mix", "100%", "%" }));

TEST (ParameterLayout, FilterTextsReadBackThroughTheParameter)
{
    KlomparAudioProcessor processor;
    for (auto* id : { "hpfHz", "lpfHz" })
    {
        auto* parameter = processor.parameters.getParameter (id);
        // The text goes through the parameter's own parsing and its normalised range, so this
        // checks the whole chain a host uses, not only the free functions above.
        const auto normalised = parameter->getValueForText ("2000 Hz");
        EXPECT_EQ (parameter->getText (normalised, 100), "2000 Hz") << id;
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (normalised), 2000.0f) << id;
    }
}
} // namespace
