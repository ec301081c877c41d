#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The flat small knob of the controls panel: a light disc with a dark dot whose direction is
// measured from the middle of the rotary range, so the middle always points straight up.
class OmbrixWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The dot's centre for the given bounds and proportion (screen coordinates, y downwards).
    static juce::Point<float> getDotCentre (int x, int y, int width, int height, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle) noexcept;

    // The process-wide instance the small knobs share; it lives until the library is unloaded.
    static OmbrixWhiteSmallKnobVectorLNF& getInstance();
};
