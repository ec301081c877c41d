#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OmbDialog
{
// The width in whole pixels (rounded up) of text set on one line in font, trailing whitespace
// not counted.
int measureTextWidth (const juce::String& text, const juce::Font& font);
} // namespace OmbDialog
