/*
 * Lays out one line of text so that it fits a width, and draws it. A line that fits comes back
 * exactly as laid out. A wider one is first re-laid out in a proportionally smaller font when even
 * the minimum squash would be too wide, then squashed horizontally to the width. drawFittedLine
 * justifies the resulting glyphs inside its area before drawing them.
 */
#include "ui/controls/FittedText.h"

namespace Ombrix::ui
{
namespace
{
float lineWidth (const juce::GlyphArrangement& glyphs)
{
    // Includes whitespace, so trailing spaces count towards the width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

juce::GlyphArrangement layOutFittedLine (const juce::String& text, const juce::Font& font, float maxWidth,
                                   float minimumHorizontalScale)
{
    // The floor keeps the scale above zero, so the height division below stays finite.
    const auto minimumScale = juce::jlimit (0.01f, 1.0f, minimumHorizontalScale);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    auto width = lineWidth (glyphs);
    // A width of zero or less means no limit.
    if (maxWidth <= 0.0f || width <= maxWidth)
        return glyphs;

    // Too wide even at the narrowest squash: a smaller font, in proportion (glyph advances scale
    // with the height), then squashed to the minimum.
    if (width * minimumScale > maxWidth)
    {
        glyphs.clear();
        // Example: a 120 px line at 18 px into 60 px with scale 0.8 gives 96 > 60, so the height
        // becomes 18 × 60 / 96 = 11.25 px.
        glyphs.addLineOfText (font.withHeight (font.getHeight() * maxWidth / (width * minimumScale)), text, 0.0f, 0.0f);
        width = lineWidth (glyphs);
    }

    // Continuing the example, the 75 px result is stretched by 60 / 75 = 0.8.
    if (width > maxWidth)
        glyphs.stretchRangeOfGlyphs (0, -1, maxWidth / width);

    return glyphs;
}

void drawFittedLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
               juce::Justification justification, float minimumHorizontalScale)
{
    if (text.isEmpty())
        return;

    auto glyphs = layOutFittedLine (text, font, (float) area.getWidth(), minimumHorizontalScale);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) area.getX(), (float) area.getY(),
                          (float) area.getWidth(), (float) area.getHeight(), justification);
    glyphs.draw (g);
}
} // namespace Ombrix::ui
