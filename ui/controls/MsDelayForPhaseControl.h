#pragma once

#include "ui/controls/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// x rounded to the nearest 0.01 ms (halves away from zero) and limited to 0..6 ms; a result
// that is not finite gives 0.
float quantisePhaseDelayMs (float x) noexcept;

// The phase-delay field (0..6 ms in 0.01 ms steps). Dragged upwards (750 px for the full
// range, 6000 px with Shift held at the press), wheeled (one 0.01 ms step per notch), reset to
// 0 with Alt-click or double-click. It reaches its parameter only through four callables, and
// every change from the mouse lies inside exactly one host change gesture: a drag from press
// to release, a reset alone, or a run of wheel notches until 250 ms pass without one or the
// next press. It has no timer: the owner's 16 ms step calls tick, which animates the hover,
// closes an idle wheel gesture and follows the parameter (host automation, preset loads).
class MsDelayForPhaseControl : public juce::Component
{
public:
    static constexpr float maximumMs = 6.0f;
    static constexpr float stepMs = 0.01f;
    static constexpr int wheelGestureTimeoutMs = 250;
    static constexpr int refreshIntervalMs = 33;
    static constexpr int normalPixels = 750;
    static constexpr int finePixels = 6000;

    MsDelayForPhaseControl();
    ~MsDelayForPhaseControl() override;

    void setCallbacks (std::function<float()> getValue, std::function<void (float)> setValue,
                       std::function<void()> beginGesture, std::function<void()> endGesture);

    // Shows the quantised value and writes it through setValue when it differs from the shown one.
    void setDelayMs (float ms);
    void animateHoverTo (float target);
    void tick (juce::uint32 now);

    float getShownMs() const noexcept { return shownMs; }
    float getHover() const noexcept { return hover.hover; }
    bool isDragging() const noexcept { return dragging; }
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void closeWheelGesture();
    void endDrag();
    void resetToZero (float mouseY);
    void callBeginGesture() { if (beginGesture) beginGesture(); }
    void callEndGesture()   { if (endGesture) endGesture(); }

    std::function<float()> getValue;
    std::function<void (float)> setValue;
    std::function<void()> beginGesture, endGesture;
    float shownMs = 0.0f;
    bool dragging = false;
    Ombrix::ui::HoverAnimation hover;
    float dragStartMs = 0.0f, dragStartY = 0.0f;
    int dragPixels = normalPixels;
    bool wheelGestureOpen = false;
    juce::uint32 lastWheelMs = 0;
    int wheelPixels = normalPixels;
    juce::uint32 lastRefreshMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsDelayForPhaseControl)
};
