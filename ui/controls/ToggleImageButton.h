#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button drawn from one image per toggle state (the bypass foot switch). Clicking toggles it.
// With drawOnlyWhenDown set it draws nothing at rest and its image only while held down.
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (const juce::String& name);

    // Sets the image for the on state, and for the off state too when that has none yet.
    void setImages (const juce::Image& on, const juce::Image& off = {});
    void setDrawOnlyWhenDown (bool shouldDrawOnlyWhenDown);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image imageOn, imageOff;
    bool drawOnlyWhenDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleImageButton)
};
