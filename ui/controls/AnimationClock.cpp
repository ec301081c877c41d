/*
 * Picks the animation time: both readers call the override held in a function-local static when
 * one is set, and otherwise the framework counters. ScopedAnimationClock swaps its clock in and
 * puts the previous one back.
 */
#include "ui/controls/AnimationClock.h"

namespace Ombrix::ui
{
namespace
{
std::function<juce::uint32()>& clockOverride()
{
    static std::function<juce::uint32()> clock;
    return clock;
}
} // namespace

juce::uint32 animationNow()
{
    if (const auto& clock = clockOverride())
        return clock();
    return juce::Time::getMillisecondCounter();
}

double animationNowHiRes()
{
    if (const auto& clock = clockOverride())
        return (double) clock();
    return juce::Time::getMillisecondCounterHiRes();
}

ScopedAnimationClock::ScopedAnimationClock (std::function<juce::uint32()> clock)
    : previous (std::exchange (clockOverride(), std::move (clock)))
{
}

ScopedAnimationClock::~ScopedAnimationClock()
{
    clockOverride() = std::move (previous);
}
} // namespace Ombrix::ui
