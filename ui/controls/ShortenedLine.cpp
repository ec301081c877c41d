/*
 * Lays out one line shortened with an ellipsis. When the text overflows and ends with the kept
 * ending, only the part before the ending is shortened, within the width the ending leaves. The
 * ending is then added whole, right after the shortened glyphs. Text that fits, or lacks the
 * ending, is laid out the plain way.
 */
#include "ui/controls/ShortenedLine.h"

namespace Ombrix::ui
{
juce::GlyphArrangement layOutLineKeepingEnding (const juce::String& text, const juce::String& keptEnding,
                                                const juce::Font& font, float maxWidth)
{
    juce::GlyphArrangement glyphs;

    // The framework lets a line overhang its width by up to one pixel before it shortens it.
    const auto fits = font.getStringWidthFloat (text) <= maxWidth + 1.0f;
    if (fits || keptEnding.isEmpty() || ! text.endsWith (keptEnding))
    {
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, maxWidth, true);
        return glyphs;
    }

    const auto endingWidth = font.getStringWidthFloat (keptEnding);
    glyphs.addCurtailedLineOfText (font, text.dropLastCharacters (keptEnding.length()), 0.0f, 0.0f,
                                   juce::jmax (0.0f, maxWidth - endingWidth), true);

    // With no glyphs left the ending starts at x = 0.
    const auto endingX = glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getRight() : 0.0f;
    glyphs.addLineOfText (font, keptEnding, endingX, 0.0f);
    return glyphs;
}
} // namespace Ombrix::ui
