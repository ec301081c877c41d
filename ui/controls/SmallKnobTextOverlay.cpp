/*
 * Drives a small knob's read-out through the idle, touched, released and fading states.
 * beginInteraction shows the value at full opacity, updateText refreshes it only while touched,
 * and endInteraction records the release time. After that, tick waits holdMs, then lowers
 * valueAlpha to zero over fadeMs and returns to idle. paint draws the label and the value over
 * each other with complementary opacities, so the alpha that fades the value brings the label
 * back. The value text is cached in valueText at each state change.
 */
#include "ui/controls/SmallKnobTextOverlay.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/InteractiveSlider.h"

#include <cmath>

SmallKnobTextOverlay::SmallKnobTextOverlay()
{
    setOpaque (false);
    // Clicks fall through this overlay to whatever lies beneath; only its children could take
    // them.
    setInterceptsMouseClicks (false, true);
}

void SmallKnobTextOverlay::setKnob (InteractiveSlider* knobToFollow)
{
    knob = knobToFollow;
    repaint();
}

void SmallKnobTextOverlay::setLabelText (const juce::String& text)
{
    labelText = text;
    repaint();
}

void SmallKnobTextOverlay::setPercentMode (bool shouldShowPercent)
{
    percentMode = shouldShowPercent;
    repaint();
}

juce::String SmallKnobTextOverlay::getValueText() const
{
    if (knob == nullptr)
        return {};

    const auto value = knob->getValue();
    // Percent mode, and a knob without a formatter, show the value rounded to a whole number, e.g.
    // 56.6 shows as "57".
    const auto rounded = juce::String ((int) std::lround (value));

    if (percentMode)
        return rounded + "%";

    if (knob->textFromValueFunction)
    {
        const auto text = knob->textFromValueFunction (value).trim();
        if (text.equalsIgnoreCase ("off"))
            return "OFF";
        // The suffix is added only when the formatter's text does not already end in hz in any
        // case: "440 Hz" stays, "440" becomes "440hz".
        return text.endsWithIgnoreCase ("hz") ? text : text + "hz";
    }

    return rounded + "hz";
}

void SmallKnobTextOverlay::beginInteraction()
{
    state = State::touched;
    valueAlpha = 1.0f;
    valueText = getValueText();
    repaint();
}

void SmallKnobTextOverlay::updateText()
{
    if (state != State::touched)
        return;
    valueText = getValueText();
    repaint();
}

void SmallKnobTextOverlay::endInteraction (juce::uint32 releaseTimeMs)
{
    if (state != State::touched)
        return;
    releaseMs = releaseTimeMs;
    state = State::released;
    valueText = getValueText();
    valueAlpha = 1.0f;
    repaint();
}

void SmallKnobTextOverlay::tick (juce::uint32 now)
{
    if (state == State::released)
    {
        // Unsigned subtraction keeps the elapsed time right even if the millisecond counter wraps
        // between release and now.
        if (now - releaseMs < (juce::uint32) holdMs)
            return;
        // The fade starts from the alpha current at that moment, not from a fixed 1.
        fadeFromAlpha = valueAlpha;
        state = State::fading;
        fadeStartMs = now;
    }

    if (state != State::fading)
        return;

    const auto t = Ombrix::ui::phaseProgress (now, fadeStartMs, fadeMs);
    valueAlpha = fadeFromAlpha * (1.0f - t);
    if (t >= 1.0f)
    {
        state = State::idle;
        valueAlpha = 0.0f;
    }
    repaint();
}

void SmallKnobTextOverlay::paint (juce::Graphics& g)
{
    const auto font = makeMediumFont (16.0f);
    const auto bounds = getLocalBounds();
    const auto valueOpacity = juce::jlimit (0.0f, 1.0f, valueAlpha);
    // The two opacities are complementary: valueAlpha 0.3 draws the value at 0.3 and the label at
    // 0.7. The 0.001 checks skip whichever is invisible.
    const auto labelOpacity = juce::jlimit (0.0f, 1.0f, 1.0f - valueAlpha);

    if (labelOpacity > 0.001f)
    {
        g.setColour (juce::Colours::white.withAlpha (labelOpacity));
        Ombrix::ui::drawFittedLine (g, labelText, font, bounds, juce::Justification::centred);
    }

    if (valueOpacity > 0.001f)
    {
        g.setColour (juce::Colours::white.withAlpha (valueOpacity));
        Ombrix::ui::drawFittedLine (g, valueText.isNotEmpty() ? valueText : getValueText(), font, bounds,
                              juce::Justification::centred);
    }
}
