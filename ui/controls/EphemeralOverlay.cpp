/*
 * Drives the overlay's opacity, held as the component alpha, through a small state machine. flash,
 * show and hide each set a mode, a phase, the durations and a start alpha, and tick turns the time
 * elapsed in the phase into an alpha. A flash alternates fade-in and fade-out for its repeat
 * count, show fades in and holds, and hide fades out from the current alpha. Once nothing is left
 * to fade, the overlay is made invisible and later ticks return at once.
 */
#include "ui/controls/EphemeralOverlay.h"

#include "ui/controls/AnimationClock.h"

namespace
{
constexpr int showFadeMs = 250;
constexpr int hideFadeMs = 250;
// Alpha at or below this counts as fully transparent in the early returns of hide and tick.
constexpr float invisibleAlpha = 0.001f;
} // namespace

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
    setVisible (false);
}

void EphemeralOverlay::setFillColour (juce::Colour colour) { fillColour = colour; repaint(); }
void EphemeralOverlay::setCornerRadius (float radius)      { cornerRadius = radius; repaint(); }

void EphemeralOverlay::setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

void EphemeralOverlay::flash (int fadeIn, int fadeOut, float alpha, int repeats)
{
    mode = Mode::flash;
    // Durations are floored at 1 ms, so phaseProgress is never given a zero length, and the repeat
    // floor makes at least one cycle run.
    fadeInMs = juce::jmax (1, fadeIn);
    fadeOutMs = juce::jmax (1, fadeOut);
    targetAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    repeatsLeft = juce::jmax (1, repeats);
    phase = Phase::fadingIn;
    phaseStartMs = Ombrix::ui::animationNow();
    startAlpha = 0.0f;
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    repaint();
}

void EphemeralOverlay::show (float alpha)
{
    mode = Mode::show;
    fadeInMs = showFadeMs;
    // In tick, only flash ever leaves fadingIn, so show holds its target until hide is called.
    fadeOutMs = 1;
    targetAlpha = juce::jlimit (0.0f, 1.0f, alpha);
    phase = Phase::fadingIn;
    repeatsLeft = 1;
    phaseStartMs = Ombrix::ui::animationNow();
    startAlpha = 0.0f;
    setAlpha (0.0f);
    setVisible (true);
    repaint();
}

void EphemeralOverlay::hide()
{
    const auto alpha = getAlpha();
    // Hiding an overlay that is already hidden does nothing, so repeated calls neither restart a
    // fade nor make it visible again.
    if (! isVisible() && alpha <= invisibleAlpha)
        return;

    mode = Mode::hide;
    fadeInMs = 1;
    fadeOutMs = hideFadeMs;
    targetAlpha = 0.0f;
    repeatsLeft = 1;
    phase = Phase::fadingOut;
    phaseStartMs = Ombrix::ui::animationNow();
    startAlpha = alpha;
    setVisible (true);
    repaint();
}

// The framework stores the alpha in 256 steps and repaints the overlay only when the step
// changes: a finished fade (a held dim layer) costs nothing on later ticks, where a repaint of
// this translucent plate would repaint everything under it.
void EphemeralOverlay::applyAlpha (float alpha)
{
    setAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

void EphemeralOverlay::tick (juce::uint32 now)
{
    if (! isVisible() && getAlpha() <= invisibleAlpha)
        return;

    const auto t = Ombrix::ui::phaseProgress (now, phaseStartMs, phase == Phase::fadingIn ? fadeInMs : fadeOutMs);

    if (phase == Phase::fadingIn)
    {
        applyAlpha (startAlpha + (targetAlpha - startAlpha) * t);
        if (t >= 1.0f && mode == Mode::flash)
        {
            startAlpha = targetAlpha;
            phase = Phase::fadingOut;
            phaseStartMs = now;
        }
    }
    else
    {
        // The fade-out scales startAlpha down to 0, so a flash fades out from its target and hide
        // fades out from the alpha it was called at.
        applyAlpha ((1.0f - t) * startAlpha);
        if (t >= 1.0f)
        {
            // Example: repeats 3 sets repeatsLeft to 3; the decrement runs only at the end of each
            // fade-out, giving 2 and 1, which repeat, and then 0, which hides, for three cycles in
            // all.
            if (mode == Mode::flash && --repeatsLeft > 0)
            {
                startAlpha = 0.0f;
                phase = Phase::fadingIn;
                phaseStartMs = now;
                applyAlpha (0.0f);
                setVisible (true);
            }
            else
            {
                applyAlpha (0.0f);
                setVisible (false);
            }
        }
    }
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (fillColour);
    const auto bounds = getLocalBounds().toFloat();
    const auto anyCorner = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;

    if (cornerRadius <= 0.0f || ! anyCorner)
    {
        g.fillRect (bounds);
        return;
    }

    juce::Path plate;
    // The framework's argument order puts bottom-left before bottom-right, unlike this class's
    // setter.
    plate.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius, cornerRadius,
                               roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    g.fillPath (plate);
}
