#pragma once

#include <juce_graphics/juce_graphics.h>

// One line of text that must show whole in a narrow space (value read-outs, where dropping the
// unit's last letters would mislead). A text that fits keeps its font and is laid out exactly
// as juce::Graphics::drawText lays it out; a wider one is squashed horizontally, down to
// minimumHorizontalScale, and only beyond that drawn in a smaller font. No glyph is dropped and
// no ellipsis is added.
namespace Ombrix::ui
{
// Squashed to 80 % the letters keep their shapes; that takes the widest fader value
// ("-24.44 dB", 72 px at 18 px) into the fader's 60 px box at the full font size.
inline constexpr float defaultMinimumTextSquash = 0.8f;

// The glyphs of the line, starting at x = 0 on the baseline y = 0, at most maxWidth wide.
juce::GlyphArrangement layOutFittedLine (const juce::String& text, const juce::Font& font, float maxWidth,
                                   float minimumHorizontalScale = defaultMinimumTextSquash);

// Draws the fitted line in the area with the justification, in the graphics context's colour.
void drawFittedLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
               juce::Justification justification, float minimumHorizontalScale = defaultMinimumTextSquash);
} // namespace Ombrix::ui
