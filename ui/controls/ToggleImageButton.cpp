/*
 * Paints a clicking-toggles button from the image for its current state, falls back to the other
 * state's image, stretches it over the bounds and draws it at 85 % while held.
 */
#include "ui/controls/ToggleImageButton.h"

ToggleImageButton::ToggleImageButton (const juce::String& name)
    : juce::Button (name)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void ToggleImageButton::setImages (const juce::Image& on, const juce::Image& off)
{
    imageOn = on;
    // An invalid off image keeps the existing off image, or copies the on image when there is none
    // yet.
    if (off.isValid())
        imageOff = off;
    else if (! imageOff.isValid())
        imageOff = on;
    repaint();
}

void ToggleImageButton::setDrawOnlyWhenDown (bool shouldDrawOnlyWhenDown)
{
    drawOnlyWhenDown = shouldDrawOnlyWhenDown;
    repaint();
}

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (drawOnlyWhenDown && ! shouldDrawButtonAsDown)
        return;

    auto image = getToggleState() ? imageOn : imageOff;
    // If only one image is valid, both states show it.
    if (! image.isValid())
        image = getToggleState() ? imageOff : imageOn;
    if (! image.isValid())
        return;

    g.setOpacity (shouldDrawButtonAsDown ? 0.85f : 1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
