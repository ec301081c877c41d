#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Ombrix::ui
{
// The time base of every widget animation: the framework's millisecond counter (wrapping
// uint32 milliseconds). Widgets read it where an event starts an animation (a hover change, a
// wheel notch, a flash); the owner's ticks pass the same counter in. Message thread only.
juce::uint32 animationNow();

// The same clock in fractional milliseconds: the framework's high-resolution counter, or the
// replaced clock's value while a test drives it. For animations that step by elapsed time
// rather than by counter ticks (the dialog transitions).
double animationNowHiRes();

// Replaces the clock for the lifetime of the object, so tests drive animations with synthetic
// times. Scopes nest; the previous clock comes back on destruction.
class ScopedAnimationClock
{
public:
    explicit ScopedAnimationClock (std::function<juce::uint32()> clock);
    ~ScopedAnimationClock();

private:
    std::function<juce::uint32()> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedAnimationClock)
};

// x clamped to 0..1, then x² (3 − 2x): the easing of the 250 ms hover animations.
inline float smoothstep (float x) noexcept
{
    x = juce::jlimit (0.0f, 1.0f, x);
    return x * x * (3.0f - 2.0f * x);
}

// Elapsed fraction of a phase of durationMs that started at startMs; the difference is taken
// in unsigned milliseconds so that a wrap of the counter does no harm. 1 when the duration is
// not positive.
inline float phaseProgress (juce::uint32 now, juce::uint32 startMs, int durationMs) noexcept
{
    if (durationMs <= 0)
        return 1.0f;
    return juce::jlimit (0.0f, 1.0f, (float) (now - startMs) / (float) durationMs);
}

// A 250 ms eased hover value for widgets without a timer of their own: animateTo starts it,
// the owner's animation step calls step with the current time and repaints while it runs.
struct HoverAnimation
{
    static constexpr int durationMs = 250;

    float hover = 0.0f, hoverStart = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;

    void animateTo (float target, juce::uint32 now) noexcept
    {
        hoverStart = hover;
        hoverTarget = juce::jlimit (0.0f, 1.0f, target);
        hoverStartMs = now;
        hoverAnimating = true;
    }

    // Returns whether the value moved (the caller repaints then).
    bool step (juce::uint32 now) noexcept
    {
        if (! hoverAnimating)
            return false;

        const auto t = phaseProgress (now, hoverStartMs, durationMs);
        hover = hoverStart + (hoverTarget - hoverStart) * smoothstep (t);
        if (t >= 1.0f)
        {
            hover = hoverTarget;
            hoverAnimating = false;
        }
        return true;
    }
};
} // namespace Ombrix::ui
