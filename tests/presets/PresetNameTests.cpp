/*
 * Checks sanitisePresetName, which returns either a cleaned name with an empty error or an empty
 * name with one of two messages, over a table of typed names. The rows cover trimming, extension
 * removal, forbidden and control characters, reserved device names and the length cap.
 */
#include "presets/PresetNames.h"

#include <gtest/gtest.h>

namespace
{
const char* const invalid = "Preset name is invalid.";
const char* const reserved = "This preset name can't be used. Please choose another name.";
const juce::String eAcute (juce::CharPointer_UTF8 ("\xc3\xa9")); // one code point, two bytes

// An empty error marks a name that is accepted.
struct NameCase
{
    juce::String typed;
    juce::String cleaned;
    const char* error;
};
} // namespace

// Forbidden and control characters become spaces, runs of spaces collapse and trailing dots go.
// Reserved names are refused whatever their case or extension, or when they are followed by more
// text; COM10 and LPT0 pass. Names are cut to 64 code points, then trimmed: 62 "a" then "   .
// bcdefgh" keeps only the 62 "a".
TEST (PresetNames, TypedNamesAreCleanedOrRefused)
{
    const NameCase cases[] = {
        { "Bright Drums", "Bright Drums", "" },
        { "  Bright Drums.OMB  ", "Bright Drums", "" },
        { "Mix: Bus?", "Mix Bus", "" },
        { "a/b\\c|d\"e*f<g>h", "a b c d e f g h", "" },
        { juce::String ("Tab") + juce::String::charToString (9) + "Name" + juce::String::charToString (1), "Tab Name", "" },
        { "Loud    and   clear", "Loud and clear", "" },
        { "Trailing...", "Trailing", "" },
        { "Dots . . .", "Dots", "" },
        { "../../etc/passwd", ".. .. etc passwd", "" },
        { "COM10", "COM10", "" },
        { "Compressor", "Compressor", "" },
        { "LPT0", "LPT0", "" },
        { "", "", invalid },
        { "   ", "", invalid },
        { "...", "", invalid },
        { "..", "", invalid },
        { "/:?", "", invalid },
        { "con", "", reserved },
        { "Nul", "", reserved },
        { "PRN.omb", "", reserved },
        { "aux", "", reserved },
        { "com1", "", reserved },
        { "LPT9", "", reserved },
        { "COM3 Glue", "", reserved },
        { "COM 5", "", reserved },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 64), "" },
        { juce::String::repeatedString ("a", 62) + "   . bcdefgh", juce::String::repeatedString ("a", 62), "" },
        { juce::String::repeatedString (eAcute, 70), juce::String::repeatedString (eAcute, 64), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        // A non-empty start proves that an accepted name clears the error.
        juce::String error ("stale");
        EXPECT_EQ (sanitisePresetName (c.typed, error), c.cleaned);
        EXPECT_EQ (error, juce::String (c.error));
    }
}
