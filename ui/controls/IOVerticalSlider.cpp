/*
 * Implements the gain fader. computeGeometry turns the component height and thumb height into a
 * track span, and the look-and-feel's slider layout, the thumb position, the hit band and the text
 * position all read it. Mouse handlers pick drag sensitivity and snapping, then show the value.
 * mouseUp starts the hold, and the owner's tick walks the readout through holding, fading the
 * value out and fading the label in, repainting while the alpha changes.
 */
#include "ui/controls/IOVerticalSlider.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/ValueText.h"

#include <cmath>

namespace
{
const juce::Colour upperShadow = juce::Colours::black.withAlpha ((juce::uint8) 13);
const juce::Colour lowerShadow = juce::Colours::black.withAlpha ((juce::uint8) 102);
} // namespace

int IOVerticalSlider::thumbRadiusFor (int thumbHeight) noexcept
{
    // Example: a thumb height of 16 gives lround(12) + 2 = 14. The floor of 2 covers tiny or
    // negative heights.
    return juce::jmax (2, (int) std::lround ((float) thumbHeight * 0.75f) + 2);
}

IOVerticalSlider::Geometry IOVerticalSlider::computeGeometry (int height, int thumbHeight) noexcept
{
    // The label area is taken off the bottom, clamped so usable is never negative on short
    // components.
    const auto usable = height - juce::jmin (height, labelAreaHeight);
    const auto r = thumbRadiusFor (thumbHeight);
    const auto top = juce::jmin (usable, r);
    // Example: a height of 300 and a thumb of 16 give usable 240, r 14, top 14, margin max(14, 16)
    // = 16 and trackLength 240 − 14 − 16 = 210.
    const auto bottomMargin = juce::jmin (usable - top, juce::jmax (r, thumbHeight));
    return { usable, r, top, usable - top - bottomMargin };
}

int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return thumbRadiusFor (fader->getThumbHeight());

    // Other sliders get half their thin side, capped at 12.
    return juce::jmin (12, slider.isHorizontal() ? slider.getHeight() / 2 : slider.getWidth() / 2);
}

juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;

    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
    {
        const auto geometry = fader->getGeometry();
        // The framework maps mouse positions onto these bounds, so drags follow the same track
        // that paint draws the thumb on.
        layout.sliderBounds = { 0, geometry.top, slider.getWidth(), geometry.trackLength };
    }
    else
    {
        layout.sliderBounds = slider.getLocalBounds();
    }
    return layout;
}

IOVerticalSlider::IOVerticalSlider (const juce::String& labelText)
    : label (labelText)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (false);
    // The member look-and-feel is detached in the destructor, before the member itself is
    // destroyed.
    setLookAndFeel (&interactionLookAndFeel);
    setMouseDragSensitivity (normalDragPixels);
    // paint reads the value for both the thumb and the readout, so every change needs a repaint.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setThumbHeight (int newThumbHeight)
{
    thumbHeight = newThumbHeight;
    // resized re-runs the framework layout, which asks getSliderLayout for the new track.
    resized();  // the slider region depends on the thumb height
    repaint();
}

float IOVerticalSlider::getThumbCentreY() const
{
    const auto range = getRange();
    // An empty range puts the thumb at the minimum, and the clamp keeps out-of-range values on the
    // track.
    const auto proportion = range.getLength() > 0.0
                              ? juce::jlimit (0.0, 1.0, (getValue() - range.getStart()) / range.getLength())
                              : 0.0;
    const auto geometry = getGeometry();
    return (float) geometry.top + (float) geometry.trackLength - (float) proportion * (float) geometry.trackLength;
}

juce::String IOVerticalSlider::getDisplayedText()
{
    return showingValue ? stripNegativeZero (getTextFromValue (getValue())) : label;
}

void IOVerticalSlider::paint (juce::Graphics& g)
{
    const auto geometry = getGeometry();
    const auto width = getWidth();
    // The thumb diameter is 1.5 × thumbHeight, e.g. 24 px for 16.
    const auto d = 1.5f * (float) thumbHeight;
    const auto cx = (float) (width / 2);
    const auto centreY = getThumbCentreY();
    const auto thumbTop = centreY - d * 0.5f;
    const auto yc = (int) std::lround (centreY);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The clip keeps only the part of the upper shadow above the thumb's centre; its gradient
        // fades upward.
        g.reduceClipRegion (0, 0, width, yc);
        const auto top = thumbTop - 0.36f * d;
        g.setGradientFill ({ upperShadow, cx, thumbTop + 0.09f * d, upperShadow.withAlpha (0.0f), cx, top, false });
        g.fillEllipse (cx - 0.675f * d, top, 1.35f * d, 0.45f * d);
    }
    {
        juce::Graphics::ScopedSaveState state (g);
        // The clip keeps the lower shadow below the centre; it starts near the thumb's bottom
        // (0.91 d) and fades over 0.45 d.
        g.reduceClipRegion (0, yc, width, getHeight() - yc);
        const auto top = thumbTop + 0.91f * d;
        g.setGradientFill ({ lowerShadow, cx, top, lowerShadow.withAlpha (0.0f), cx, top + 0.45f * d, false });
        g.fillEllipse (cx - 0.675f * d, top, 1.35f * d, 0.45f * d);
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - d * 0.5f, thumbTop, d, d);

    const auto labelArea = juce::jmin (getHeight(), labelAreaHeight);
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, textAlpha)));
    // With the full 60 px label area the box's top is usable − thumbHeight, so it sits just under
    // the track.
    Ombrix::ui::drawFittedLine (g, getDisplayedText(), makeMediumFont (18.0f),
                          { (width - textBoxSize) / 2, (labelArea - textBoxSize) / 2 - thumbHeight + geometry.usable,
                            textBoxSize, textBoxSize },
                          juce::Justification::centred);
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    const auto geometry = getGeometry();
    // The band reaches thumbRadius past both track ends, so a thumb at either extreme can still be
    // grabbed.
    return x >= 0 && x < getWidth()
        && y >= geometry.top - geometry.thumbRadius
        && y < geometry.top + geometry.trackLength + geometry.thumbRadius;
}

void IOVerticalSlider::showValueWhileTouched()
{
    showingValue = true;
    textAlpha = 1.0f;
    readoutState = ReadoutState::dragging;
    repaint();
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& e)
{
    const auto fine = e.mods.isShiftDown();
    // With Shift the press does not jump the value to the mouse, and the drag is fine.
    setSliderSnapsToMousePosition (! fine);
    setMouseDragSensitivity (fine ? fineDragPixels : normalDragPixels);
    juce::Slider::mouseDown (e);
    showValueWhileTouched();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineDragPixels : normalDragPixels);
    // A disabled fader ignores the drag but still shows its value.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
    showValueWhileTouched();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    // Snapping is restored so the next plain press jumps again.
    setSliderSnapsToMousePosition (true);
    readoutState = ReadoutState::holding;
    readoutStartMs = Ombrix::ui::animationNow();
}

void IOVerticalSlider::tick (juce::uint32 now)
{
    switch (readoutState)
    {
        case ReadoutState::idle:
        case ReadoutState::dragging:
            return;

        case ReadoutState::holding:
            // Unsigned subtraction gives the right elapsed time even across a wrap of the clock.
            if (now - readoutStartMs >= (juce::uint32) holdMs)
            {
                readoutState = ReadoutState::fadingValueOut;
                readoutStartMs = now;
            }
            return;

        case ReadoutState::fadingValueOut:
        {
            const auto t = Ombrix::ui::phaseProgress (now, readoutStartMs, fadeMs);
            // The value fades 1 → 0, then the label fades 0 → 1 in the next state.
            textAlpha = 1.0f - t;
            if (t >= 1.0f)
            {
                showingValue = false;
                readoutState = ReadoutState::fadingLabelIn;
                readoutStartMs = now;
            }
            repaint();
            return;
        }

        case ReadoutState::fadingLabelIn:
        {
            const auto t = Ombrix::ui::phaseProgress (now, readoutStartMs, fadeMs);
            textAlpha = t;
            repaint();
            if (t >= 1.0f)
                readoutState = ReadoutState::idle;
            return;
        }
    }
}
