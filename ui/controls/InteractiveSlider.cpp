/*
 * Implements the rotary knob. The framework paints the body, then the value text is laid out to
 * fit the knob's width less both margins and drawn with its ink centred. Drags and double-clicks
 * reach the framework only while the knob is enabled, and each drag event picks its sensitivity
 * from Shift.
 */
#include "ui/controls/InteractiveSlider.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/ValueText.h"

InteractiveSlider::InteractiveSlider()
{
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseDragSensitivity (normalDragPixels);
}

void InteractiveSlider::setValueFontHeight (float height)
{
    valueFontHeight = height;
    repaint();
}

juce::Font InteractiveSlider::getValueFont() const
{
    // The property is read on every paint, so changing it takes effect at the next repaint.
    const auto knobType = getProperties()["knob_type"].toString();
    return (knobType == "black" || knobType == "white") ? makeMediumFont (valueFontHeight)
                                                        : makeJostFont (valueFontHeight);
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);  // the body through the look-and-feel, as the framework lays it out

    // Example: an 80 px knob leaves 80 × 0.85 = 68 px for the text.
    const auto maxTextWidth = (float) getWidth() * (1.0f - 2.0f * valueTextMargin);
    auto glyphs = Ombrix::ui::layOutFittedLine (stripNegativeZero (getTextFromValue (getValue())), getValueFont(), maxTextWidth);
    // Ink bounds leave out whitespace, so centring follows the visible glyphs; text with no ink
    // draws nothing.
    const auto ink = glyphs.getBoundingBox (0, -1, false);
    if (ink.getWidth() <= 0.0f || ink.getHeight() <= 0.0f)
        return;

    g.setColour (findColour (juce::Slider::textBoxTextColourId));
    glyphs.draw (g, juce::AffineTransform::translation ((float) getWidth() * 0.5f - ink.getCentreX(),
                                                        (float) getHeight() * 0.5f - ink.getCentreY()));
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragPixels : normalDragPixels);
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}
