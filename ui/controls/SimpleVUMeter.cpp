/*
 * Drives a vertical level bar from pulled sources. Each tick reads the level and activity
 * callables, applies peak hold, exponential rise and fall and slew limits. It asks for a repaint
 * only when the displayed level crosses silence or moves by the repaint step. Setting or clearing
 * sources resets the ballistics, and without a level source a tick does nothing.
 */
#include "ui/controls/SimpleVUMeter.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/Palette.h"

#include <cmath>

SimpleVUMeter::SimpleVUMeter()
    : lastTickMs (Ombrix::ui::animationNow())
{
    setOpaque (false);
    // Mouse clicks pass through the meter to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void SimpleVUMeter::resetBallistics (juce::uint32 clock)
{
    lastTickMs = clock;
    quietTicks = quietTicksToSilence;
    targetLevel = displayLevel = holdRemaining = 0.0f;
    // −1 lies below any clamped level, so the next visible tick always requests a repaint.
    lastPaintedLevel = -1.0f;

    // Off the message thread the reset skips the repaint.
    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

void SimpleVUMeter::setSources (std::function<float()> level, std::function<bool()> activity)
{
    levelSource = std::move (level);
    activitySource = std::move (activity);
    resetBallistics (Ombrix::ui::animationNow());
}

// A cleared clock (0) makes the first tick after new sources use the default step.
void SimpleVUMeter::clearSources()
{
    levelSource = nullptr;
    activitySource = nullptr;
    resetBallistics (0);
}

void SimpleVUMeter::tick()
{
    tick (Ombrix::ui::animationNow());
}

void SimpleVUMeter::tick (juce::uint32 now)
{
    if (! levelSource)
        return;

    if (! isVisible())
    {
        // Keep the clock current so that showing the meter again takes no large step.
        lastTickMs = now;
        return;
    }

    // Example: ticks 16 ms apart give dt = 0.016 s, a cleared clock uses 1/60 s, and a long gap is
    // capped at 0.25 s.
    auto dt = lastTickMs != 0 ? (float) (now - lastTickMs) * 0.001f : defaultStepSeconds;
    lastTickMs = now;
    dt = std::isfinite (dt) ? juce::jlimit (0.0f, maxStepSeconds, dt) : defaultStepSeconds;

    auto level = levelSource();
    level = std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f;

    if (activitySource)
    {
        // A level is forced to zero when there is no activity and the level is at or below 0.0005
        // for the required number of ticks. Any active or louder tick restarts the count. After a
        // reset the count starts full, so a quiet first tick is zeroed at once.
        if (! activitySource() && level <= silenceLevel)
        {
            quietTicks = juce::jmin (quietTicks + 1, quietTicksToSilence);
            if (quietTicks >= quietTicksToSilence)
                level = 0.0f;
        }
        else
        {
            quietTicks = 0;
        }
    }
    else
    {
        quietTicks = 0;
    }

    targetLevel = level;

    // A level at or above the display rearms the 0.1 s hold. While hold remains, a lower level is
    // replaced by the display, so the bar stays put.
    if (level >= displayLevel)
    {
        holdRemaining = peakHoldSeconds;
    }
    else if (holdRemaining > 0.0f)
    {
        holdRemaining = juce::jmax (0.0f, holdRemaining - dt);
        level = targetLevel = displayLevel;
    }

    const auto tau = level > displayLevel ? riseSeconds : fallSeconds;
    // Example with dt = 0.016 s: rising (tau 0.04) gives k ≈ 0.33, and falling (tau 0.42) gives k
    // ≈ 0.037.
    auto k = 1.0f - std::exp (-dt / tau);
    k = std::isfinite (k) ? juce::jlimit (0.0f, 1.0f, k) : 1.0f;
    auto next = displayLevel + (level - displayLevel) * k;

    // The slew limits cap each step. At dt = 0.016 s the bar rises by at most 0.384 and falls by
    // at most 0.08.
    if (next - displayLevel > maxRisePerSecond * dt)
        next = displayLevel + maxRisePerSecond * dt;
    if (next - displayLevel < -maxFallPerSecond * dt)
        next = displayLevel - maxFallPerSecond * dt;

    next = std::isfinite (next) ? juce::jlimit (0.0f, 1.0f, next) : 0.0f;
    displayLevel = next;

    // Crossing the silence threshold repaints even when the change is under 0.002, so the bar
    // appears or vanishes at once.
    if ((next <= silenceLevel) != (lastPaintedLevel <= silenceLevel)
        || std::abs (next - lastPaintedLevel) >= repaintStep)
    {
        lastPaintedLevel = next;
        repaint();
    }
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    constexpr float corner = 3.0f;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (Palette::darkFill);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, corner);

    auto level = displayLevel;
    if (level < 0.0f)
        return;
    level = juce::jmin (level, 1.0f);
    // At silence only the background is drawn, and bars of half a pixel or less are skipped.
    if (level <= silenceLevel)
        return;
    const auto barHeight = height * level;
    if (barHeight <= 0.5f)
        return;

    const juce::Rectangle<float> bar (0.0f, height - barHeight, width, barHeight);
    juce::Path barPath;
    barPath.addRoundedRectangle (bar, corner);

    const auto opacity = juce::jlimit (0.0f, 1.0f, 0.18f + 0.82f * Ombrix::ui::smoothstep (level));
    const auto red = Palette::meterRed.withMultipliedAlpha (opacity);
    const auto white = Palette::white.withMultipliedAlpha (opacity);

    // The gradient spans the whole meter, not the bar: the top 8 px are red, 8..24 px fade to white.
    juce::ColourGradient gradient (red, 0.0f, 0.0f, white, 0.0f, height, false);
    // Example: on a 120 px meter the stops sit at 8/120 ≈ 0.067 and 24/120 = 0.2. Below 24 px the
    // stops clamp to 1.
    gradient.addColour (juce::jmin (1.0, 8.0 / juce::jmax ((double) height, 1.0)), red);
    gradient.addColour (juce::jmin (1.0, 24.0 / juce::jmax ((double) height, 1.0)), white);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bar.getSmallestIntegerContainer());
    g.setGradientFill (gradient);
    g.fillPath (barPath);
}
