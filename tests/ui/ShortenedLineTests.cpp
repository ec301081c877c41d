/*
 * Tests layOutLineKeepingEnding, which fits one line of text into a width and, when it must
 * shorten the line, keeps a given ending whole after the ellipsis. Parametrised cases model the
 * preset display with long Latin names, runs of wide W's and CJK text, each clean and with
 * changes, plus a short name that fits. The framework's addCurtailedLineOfText is the reference:
 * when there is no ending to keep, the result must match it character for character.
 */
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/ShortenedLine.h"

#include <gtest/gtest.h>

namespace
{
using Ombrix::ui::layOutLineKeepingEnding;

// The preset display's font and text width.
constexpr float displayFontHeight = 17.0f;
constexpr float displayWidth = 176.0f;

juce::String charactersOf (juce::GlyphArrangement glyphs)
{
    // Rebuilds the shown text one glyph at a time, so the ellipsis appears as the characters the
    // layout placed.
    juce::String text;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        text += glyphs.getGlyph (i).getCharacter();
    return text;
}

float rightEdgeOf (const juce::GlyphArrangement& glyphs)
{
    // An empty arrangement has no bounding box to measure, so its right edge counts as 0.
    return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getRight() : 0.0f;
}

struct DisplayCase
{
    const char* name;
    bool dirty;
};

class ShortenedPresetName : public ::testing::TestWithParam<DisplayCase> {};

// The display shows " name " or, for a slot with changes, " name * ": a name too long for it is
// shortened, and the mark stays whole after the ellipsis.
TEST_P (ShortenedPresetName, KeepsTheDirtyMarkWhole)
{
    const auto& c = GetParam();
    const auto name = juce::String::fromUTF8 (c.name);
    // The ending to keep is " * " only for a slot with changes; a clean slot passes an empty
    // ending.
    const auto ending = c.dirty ? juce::String (" * ") : juce::String();
    const auto text = " " + name + (c.dirty ? " *" : "") + " ";
    const auto font = makeMediumFallbackFont (displayFontHeight);

    const auto glyphs = layOutLineKeepingEnding (text, ending, font, displayWidth);
    const auto shown = charactersOf (glyphs);
    // One pixel of slack over the display width is allowed.
    EXPECT_LE (rightEdgeOf (glyphs), displayWidth + 1.0f) << shown;

    juce::GlyphArrangement plain;
    plain.addCurtailedLineOfText (font, text, 0.0f, 0.0f, displayWidth, true);

    if (font.getStringWidthFloat (text) <= displayWidth)
    {
        EXPECT_EQ (shown, text);
    }
    else if (c.dirty)
    {
        EXPECT_TRUE (shown.endsWith ("... * ")) << shown;
        // The ellipsis must not swallow the whole name: at least its first four characters stay
        // after the leading space.
        EXPECT_TRUE (shown.startsWith (" " + name.substring (0, 4))) << shown;
    }
    else
    {
        // A clean name is shortened exactly as the framework shortens any text.
        EXPECT_EQ (shown, charactersOf (plain));
        EXPECT_TRUE (shown.endsWith ("...")) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P (LongestNames, ShortenedPresetName, ::testing::Values (
    DisplayCase { "This is a very long preset name that takes all sixty-four chars!", true },
    DisplayCase { "This is a very long preset name that takes all sixty-four chars!", false },
    DisplayCase { "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true },
    DisplayCase { "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false },
    DisplayCase { u8"低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音低音", true },
    DisplayCase { "Punchy Pancakes", true },
    DisplayCase { "Punchy Pancakes", false }));

TEST (ShortenedLine, WithoutAnEndingOrWithAnotherEndingLaysOutAsTheFrameworkDoes)
{
    const auto font = makeMediumFont (displayFontHeight);
    const juce::String text (" This is a very long preset name that takes all sixty-four chars! ");

    juce::GlyphArrangement plain;
    plain.addCurtailedLineOfText (font, text, 0.0f, 0.0f, displayWidth, true);

    // The text ends in "! ", not " * ", so a " * " ending is not present; like an empty ending, it
    // must leave the framework's layout as it is.
    for (const auto* ending : { "", " * " })
        EXPECT_EQ (charactersOf (layOutLineKeepingEnding (text, ending, font, displayWidth)), charactersOf (plain)) << ending;
}
} // namespace
