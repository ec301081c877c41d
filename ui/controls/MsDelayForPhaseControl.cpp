/*
 * A millisecond field for a phase delay that reads and writes its value through callbacks and
 * brackets changes in begin and end gesture calls. Values are clamped to 0..maximumMs and rounded
 * to 0.01 ms. A drag maps vertical travel so that dragPixels covers the full range, the wheel
 * moves by at least one step, and Alt-click or double-click resets to zero. The owner's tick
 * animates hover, closes an idle wheel gesture after a timeout and, outside gestures, polls
 * getValue at an interval.
 */
#include "ui/controls/MsDelayForPhaseControl.h"

#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/Palette.h"

#include <cmath>

namespace
{
constexpr float sameValueTolerance = 0.000001f;
// This is looser than sameValueTolerance, so float noise between the stored and shown values does
// not cause repaints.
constexpr float refreshTolerance = 0.0005f;
} // namespace

float quantisePhaseDelayMs (float x) noexcept
{
    const auto limited = juce::jlimit (0.0f, MsDelayForPhaseControl::maximumMs, x);
    // Example: 1.234 → 123.4 → 123 → 1.23. A non-finite result falls back to 0.
    const auto quantised = (float) std::round (limited * 100.0f) * 0.01f;
    return std::isfinite (quantised) ? quantised : 0.0f;
}

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
}

// A gesture the host was told about is always closed, even when the field goes away mid-drag.
MsDelayForPhaseControl::~MsDelayForPhaseControl()
{
    if (dragging)
    {
        dragging = false;
        callEndGesture();
    }
    if (wheelGestureOpen)
    {
        wheelGestureOpen = false;
        callEndGesture();
    }
}

void MsDelayForPhaseControl::setCallbacks (std::function<float()> getValueToUse, std::function<void (float)> setValueToUse,
                                           std::function<void()> beginGestureToUse, std::function<void()> endGestureToUse)
{
    getValue = std::move (getValueToUse);
    setValue = std::move (setValueToUse);
    beginGesture = std::move (beginGestureToUse);
    endGesture = std::move (endGestureToUse);

    // The shown value follows the new source at once, not at the next poll.
    if (getValue)
        shownMs = quantisePhaseDelayMs (getValue());
    repaint();
}

void MsDelayForPhaseControl::setDelayMs (float ms)
{
    const auto q = quantisePhaseDelayMs (ms);
    // An unchanged quantised value neither calls setValue nor repaints.
    if (std::abs (q - shownMs) <= sameValueTolerance)
        return;

    shownMs = q;
    if (setValue)
        setValue (q);
    repaint();
}

void MsDelayForPhaseControl::animateHoverTo (float target)
{
    hover.animateTo (target, Ombrix::ui::animationNow());
}

void MsDelayForPhaseControl::closeWheelGesture()
{
    if (! wheelGestureOpen)
        return;
    wheelGestureOpen = false;
    callEndGesture();
}

void MsDelayForPhaseControl::endDrag()
{
    if (! dragging)
        return;
    dragging = false;
    // The final shown value is written once more before the gesture closes.
    if (setValue)
        setValue (quantisePhaseDelayMs (shownMs));
    callEndGesture();
    repaint();
}

// Inside a running drag or wheel gesture the reset joins that gesture instead of opening one.
void MsDelayForPhaseControl::resetToZero (float mouseY)
{
    if (dragging || wheelGestureOpen)
    {
        setDelayMs (0.0f);
        dragStartMs = 0.0f;  // a drag goes on from 0 at the current mouse position
        dragStartY = mouseY;
        return;
    }

    // Already zero: no gesture is opened; the shown value is only made exactly 0.
    if (std::abs (shownMs) <= sameValueTolerance)
    {
        shownMs = 0.0f;
        repaint();
        return;
    }

    callBeginGesture();
    setDelayMs (0.0f);
    callEndGesture();
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    // Closing these first keeps gestures from overlapping.
    closeWheelGesture();
    endDrag();  // a press without the release of the previous one

    // The drag starts from the stored value, not a possibly stale shown one.
    if (getValue)
        shownMs = quantisePhaseDelayMs (getValue());

    if (e.mods.isAltDown())
    {
        if (setValue)
            resetToZero (e.position.y);
        repaint();
        return;
    }

    dragStartMs = shownMs;
    dragStartY = e.position.y;
    dragPixels = e.mods.isShiftDown() ? finePixels : normalPixels;
    dragging = true;
    callBeginGesture();
    repaint();
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setDelayMs (quantisePhaseDelayMs (dragStartMs + (dragStartY - e.position.y) * maximumMs / (float) dragPixels));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    endDrag();
}

// One notch moves the value by one 0.01 ms step with or without Shift: the fine wheel step
// (6 / 6000 ms) would vanish in the quantisation, so it is raised to one step. A purely
// horizontal scroll has no vertical direction and changes nothing.
void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! setValue || dragging || wheel.deltaY == 0.0f)
        return;

    // Only the sign of deltaY is used; its size is ignored.
    auto direction = wheel.deltaY >= 0.0f ? 1.0f : -1.0f;
    if (wheel.isReversed)
        direction = -direction;

    if (! wheelGestureOpen)
    {
        wheelGestureOpen = true;
        // The sensitivity is fixed when the gesture opens and kept until it closes.
        wheelPixels = e.mods.isShiftDown() ? finePixels : normalPixels;
        callBeginGesture();
    }

    lastWheelMs = Ombrix::ui::animationNow();
    const auto step = juce::jmax (stepMs, maximumMs / (float) wheelPixels);
    setDelayMs (quantisePhaseDelayMs (shownMs + step * direction));
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (setValue)
        resetToZero (e.position.y);
}

void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    animateHoverTo (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    animateHoverTo (0.0f);
}

bool MsDelayForPhaseControl::hitTest (int x, int y)
{
    return getLocalBounds().contains (x, y);
}

void MsDelayForPhaseControl::tick (juce::uint32 now)
{
    if (hover.step (now))
        repaint();

    // A gesture closes once no wheel event has come for wheelGestureTimeoutMs.
    if (wheelGestureOpen && now - lastWheelMs > (juce::uint32) wheelGestureTimeoutMs)
        closeWheelGesture();

    // Polling pauses during gestures, so outside values cannot overwrite a change in progress.
    if (dragging || wheelGestureOpen || ! getValue || now - lastRefreshMs < (juce::uint32) refreshIntervalMs)
        return;

    lastRefreshMs = now;
    const auto value = quantisePhaseDelayMs (getValue());
    if (std::abs (value - shownMs) > refreshTolerance)
    {
        shownMs = value;
        repaint();
    }
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    // The value is rounded again so the two decimals shown match the zero test.
    const auto value = std::round (shownMs * 100.0f) * 0.01f;
    const auto zero = std::abs (value) <= sameValueTolerance;

    juce::Colour plate, text;
    // While dragging, the plate is mid grey with white text. Otherwise hover blends a dark plate
    // at zero, or a light one for other values.
    if (dragging)
    {
        plate = Palette::midGrey;
        text = Palette::white;
    }
    else
    {
        const auto h = juce::jlimit (0.0f, 1.0f, hover.hover);
        plate = zero ? Palette::darkFill.interpolatedWith (Palette::midGrey, h)
                     : Palette::lightGrey.interpolatedWith (Palette::white, h);
        text = zero ? Palette::white : Palette::black;
    }

    g.setColour (plate);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
    g.setColour (text);
    g.setFont (makeMediumFont (15.0f));
    // Example: 1.25 shows as "1.25ms"; false means no ellipsis.
    g.drawText (juce::String (value, 2) + "ms", getLocalBounds(), juce::Justification::centred, false);
}
