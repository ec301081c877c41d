#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary knob (pedal knobs and small knobs): the body is drawn by the look-and-feel, the
// value text is printed on top with its visible ink centred in the bounds. The component
// property "knob_type" picks the text font: "black" or "white" use Montserrat Medium, anything
// else (the pedal knobs' "od", or none) Jost Black. Shift makes the drag finer.
class InteractiveSlider : public juce::Slider
{
public:
    // The value text keeps this share of the knob's width free on each side, off the rim of the
    // small knobs' discs; a wider text is squashed or set smaller to fit.
    static constexpr float valueTextMargin = 0.075f;

    InteractiveSlider();

    void setValueFontHeight (float height);
    float getValueFontHeight() const noexcept { return valueFontHeight; }

    // The font the value text is drawn in, by "knob_type".
    juce::Font getValueFont() const;

    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    int normalDragPixels = 500;
    int fineDragPixels = 4000;

private:
    float valueFontHeight = 18.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
