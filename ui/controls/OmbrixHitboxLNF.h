#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the logo hit area: a dark rounded plate (#1C1C1C at up to 80 % alpha) that follows the
// hit area's own hover value, and no text. Other buttons show the plate while highlighted or down.
class OmbrixHitboxLNF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
