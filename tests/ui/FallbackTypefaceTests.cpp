/*
 * Checks fonts built on FallbackTypeface, across the medium, bold and light faces. Characters the
 * embedded typeface lacks (Cyrillic, Greek, CJK, a check mark) must still draw real glyphs, each
 * with a lender family. Text the embedded face covers must render pixel for pixel like the plain
 * font, including when shortened with an ellipsis. A TextEditor's caret positions must also match
 * the drawn glyph arrangement. drawnLine renders one line into a transparent image, and images are
 * compared with samePixels from the shared widget test support.
 */
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FallbackTypeface.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Ombrix::ui::FallbackTypeface;
using widget_tests::samePixels;

constexpr float textHeight = 17.0f;

// Preset names mixing Latin, a check mark, Cyrillic, Greek and CJK.
const char* const mixedNames[] = {
    u8"Bass ✓ Бас Γειά 低音",
    u8"Vocal Glue – Голос Φωνή 人声 ✓",
};

// A fallback font and the plain font on the same embedded typeface.
struct FontPair
{
    const char* name;
    juce::Font (*makeFallback) (float);
    juce::Font (*makePlain) (float);
};

// makeLightFont is itself a fallback font, so the plain light counterpart is built directly from
// the Light typeface at the requested height.
const FontPair fontPairs[] = {
    { "medium", makeMediumFallbackFont, makeMediumFont },
    { "bold", makeBoldFallbackFont, makeBoldFont },
    { "light", makeLightFont, [] (float h) { return juce::Font (getMontserratLightTypeface()).withHeight (h); } },
};

// The image is 32 px tall and transparent. The final true lets drawText shorten text that is too
// wide with an ellipsis.
juce::Image drawnLine (const juce::String& text, const juce::Font& font, int width = 400)
{
    juce::Image image (juce::Image::ARGB, width, 32, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, true);
    return image;
}

// A single pixel with non-zero alpha counts as ink, and the scan stops at the first one.
bool hasInk (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
                return true;
    return false;
}

class FallbackFonts : public ::testing::TestWithParam<FontPair> {};

TEST_P (FallbackFonts, DrawEveryCharacterOfMixedNamesWithARealGlyph)
{
    const auto& fonts = GetParam();
    const auto font = fonts.makeFallback (textHeight);

    // The embedded typeface has no CJK: the plain font draws its missing-glyph box.
    const auto missingBox = drawnLine (juce::String::fromUTF8 (u8"中"), fonts.makePlain (textHeight));

    for (const auto* utf8 : mixedNames)
    {
        const auto name = juce::String::fromUTF8 (utf8);
        // getAndAdvance steps one code point at a time, so each multi-byte UTF-8 character is
        // drawn on its own.
        for (auto t = name.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = juce::String::charToString (t.getAndAdvance());
            // Whitespace is skipped because it draws no ink and would fail the hasInk check.
            if (c.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (c[0]))
            {
                const auto drawn = drawnLine (c, font);
                EXPECT_TRUE (hasInk (drawn)) << c;
                EXPECT_FALSE (samePixels (drawn, missingBox)) << c << " in " << name;
            }
        }
    }

    // Each character the embedded typeface lacks has a lender.
    auto* typeface = dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get());
    ASSERT_NE (typeface, nullptr);
    for (const auto* utf8 : mixedNames)
    {
        const auto name = juce::String::fromUTF8 (utf8);
        // A whole mixed name must need a lender. Then each single character the embedded face
        // cannot draw must map to a non-empty lender family.
        EXPECT_FALSE (typeface->drawsWithEmbeddedTypefaceOnly (name)) << name;
        for (auto t = name.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = t.getAndAdvance();
            if (! typeface->drawsWithEmbeddedTypefaceOnly (juce::String::charToString (c)))
            {
                EXPECT_TRUE (typeface->getLenderFamily (c).isNotEmpty()) << juce::String::charToString (c);
            }
        }
    }
}

TEST_P (FallbackFonts, DrawCoveredTextPixelForPixelAsThePlainFont)
{
    const auto& fonts = GetParam();
    const char* const coveredNames[] = {
        "Default", "Punchy Pancakes", u8"Ünïcødé 0.00 dB", "User's \"Preset\" #2 (Live) - A/B",
        "This is a very long preset name that takes all sixty-four chars!",
    };

    for (const auto* utf8 : coveredNames)
    {
        const auto name = juce::String::fromUTF8 (utf8);
        // At 130 px the longer names are cut with an ellipsis, so the truncation path is compared
        // as well.
        for (const auto width : { 400, 130 }) // whole, and shortened with an ellipsis
            EXPECT_TRUE (samePixels (drawnLine (name, fonts.makeFallback (textHeight), width),
                                     drawnLine (name, fonts.makePlain (textHeight), width)))
                << name << " at " << width;
    }
}

// The name generator gives each instantiation a readable suffix (medium, bold or light).
INSTANTIATE_TEST_SUITE_P (Faces, FallbackFonts, ::testing::ValuesIn (fontPairs),
                          [] (const ::testing::TestParamInfo<FontPair>& face) { return std::string (face.param.name); });

// The name field measures with the same font it draws with: each caret position lies where the
// drawn glyph at that index starts, borrowed glyphs included.
TEST (FallbackFonts, NameFieldCaretFollowsTheDrawnGlyphs)
{
    const auto font = makeMediumFallbackFont (16.0f);
    const auto name = juce::String::fromUTF8 (mixedNames[1]);

    juce::TextEditor field;
    field.setBounds (0, 0, 420, 32);
    field.setFont (font);
    field.setText (name, false);

    juce::GlyphArrangement drawn;
    drawn.addLineOfText (font, name, 0.0f, 0.0f);
    // The per-index comparison below needs exactly one glyph per character.
    ASSERT_EQ (drawn.getNumGlyphs(), name.length());

    // caretX moves the caret and reads its left edge. Subtracting the index-0 position removes the
    // editor's own border and indent.
    const auto caretX = [&field] (int index)
    {
        field.setCaretPosition (index);
        return (float) field.getCaretRectangle().getX();
    };

    const auto origin = caretX (0);
    for (int i = 0; i < drawn.getNumGlyphs(); ++i)
        EXPECT_NEAR (caretX (i) - origin, drawn.getGlyph (i).getLeft(), 1.0f) << i;
    // The caret after the last character must sit at the right edge of the arrangement, and the
    // font's measured width must agree with that edge to within 0.01 px.
    EXPECT_NEAR (caretX (name.length()) - origin, drawn.getBoundingBox (0, -1, true).getRight(), 1.0f);
    EXPECT_NEAR (font.getStringWidthFloat (name), drawn.getBoundingBox (0, -1, true).getRight(), 0.01f);
}
} // namespace
