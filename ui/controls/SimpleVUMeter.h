#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The narrow level bar behind a gain fader. It pulls a level (0..1) and an activity flag from
// two callables on every tick, smooths the level (40 ms rise, 0.1 s peak hold, 420 ms fall,
// at most 24 / 5 full scales per second up / down), drops to zero after three quiet ticks,
// and repaints only when the bar would visibly change.
class SimpleVUMeter : public juce::Component
{
public:
    static constexpr float riseSeconds = 0.04f;
    static constexpr float fallSeconds = 0.42f;
    static constexpr float peakHoldSeconds = 0.1f;
    static constexpr float maxRisePerSecond = 24.0f;
    static constexpr float maxFallPerSecond = 5.0f;
    static constexpr float silenceLevel = 0.0005f;
    static constexpr float repaintStep = 0.002f;
    static constexpr float maxStepSeconds = 0.25f;
    static constexpr float defaultStepSeconds = 1.0f / 60.0f;
    static constexpr int quietTicksToSilence = 3;

    SimpleVUMeter();

    void setSources (std::function<float()> level, std::function<bool()> activity);
    void clearSources();

    // One ballistics step at the framework's millisecond counter; tick (now) takes the time
    // from the caller.
    void tick();
    void tick (juce::uint32 now);

    float getDisplayLevel() const noexcept { return displayLevel; }
    float getTargetLevel() const noexcept { return targetLevel; }

    // displayLevel at the last repaint request; -1 before the first.
    float getLastPaintedLevel() const noexcept { return lastPaintedLevel; }

    void paint (juce::Graphics&) override;

private:
    void resetBallistics (juce::uint32 clock);

    std::function<float()> levelSource;
    std::function<bool()> activitySource;
    juce::uint32 lastTickMs;
    int quietTicks = quietTicksToSilence;
    float targetLevel = 0.0f;
    float displayLevel = 0.0f;
    float holdRemaining = 0.0f;
    float lastPaintedLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
