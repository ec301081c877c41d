#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's own look-and-feel: renders fonts in the embedded typefaces and draws the pedal
// knobs by turning the knob image about its centre. Without a usable image it falls back to
// the framework's rotary slider.
class DaviLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DaviLookAndFeel();
    explicit DaviLookAndFeel (juce::Image knobImageToUse);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Where the knob image lands for the given bounds and proportion.
    static juce::AffineTransform getKnobTransform (const juce::Image& image, int x, int y, int width, int height,
                                                   float angle) noexcept;

    const juce::Image& getKnobImage() const noexcept { return knobImage; }

private:
    juce::Image knobImage;
};
