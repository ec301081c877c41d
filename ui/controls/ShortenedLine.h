#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Ombrix::ui
{
// One line of text starting at x = 0 on the baseline y = 0, at most maxWidth wide, laid out as
// juce::Graphics::drawText lays it out with ellipses. When the text is too wide and ends with
// keptEnding (a mark the reader must always see), the ending stays whole and only the text
// before it is shortened, its ellipsis placed before the ending.
juce::GlyphArrangement layOutLineKeepingEnding (const juce::String& text, const juce::String& keptEnding,
                                                const juce::Font& font, float maxWidth);
} // namespace Ombrix::ui
