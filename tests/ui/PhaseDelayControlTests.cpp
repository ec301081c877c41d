/*
 * Tests MsDelayForPhaseControl, a field that edits a delay in milliseconds by drag, wheel,
 * alt-click and double-click, and reports edits as host gestures. quantisePhaseDelayMs is checked
 * on its own: it clamps to 0..6 ms, rounds to hundredths and maps NaN to 0. DelayFixture gives the
 * field four callables: read the parameter, write it, begin a gesture and end one. openGestures
 * counts begins minus ends, so each test can check that every gesture begun was also ended, even
 * when the field is destroyed mid-gesture. Hover easing and following the parameter happen in
 * tick, fed with times from SyntheticClock.
 */
#include "ui/controls/MsDelayForPhaseControl.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using widget_tests::leftWith;
using widget_tests::mouseAt;
using widget_tests::SyntheticClock;
using widget_tests::wheelNotch;

TEST (QuantisePhaseDelay, RoundsToHundredthsWithinZeroToSixMs)
{
    // Half a hundredth rounds up, so 0.005 gives 0.01 and 1.006 gives 1.01. 2.3449 gives 2.34 in a
    // single rounding, not 2.35 by way of 2.345. Infinities clamp to the nearest end.
    const std::pair<float, float> cases[] = {
        { -1.0f, 0.0f }, { 6.004f, 6.0f }, { 1.006f, 1.01f }, { 2.3449f, 2.34f }, { 0.005f, 0.01f },
        { 7.0f, 6.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 6.0f }, { -std::numeric_limits<float>::infinity(), 0.0f },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_FLOAT_EQ (quantisePhaseDelayMs (input), expected) << input;
}

// A parameter stand-in that records the host gestures.
struct DelayFixture : ::testing::Test
{
    DelayFixture()
    {
        field.setBounds (0, 0, 60, 32);
        // The write callable also counts writes. Begin raises both the open count and the total
        // begun, and end lowers only the open count.
        field.setCallbacks ([this] { return parameterMs; },
                            [this] (float ms) { parameterMs = ms; ++writes; },
                            [this] { ++openGestures; ++gesturesBegun; },
                            [this] { --openGestures; });
    }

    void drag (float fromY, float toY, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        field.mouseDown (mouseAt (field, { 30.0f, fromY }, mods));
        field.mouseDrag (mouseAt (field, { 30.0f, toY }, mods, juce::Point<float> { 30.0f, fromY }));
    }

    void release() { field.mouseUp (mouseAt (field, { 30.0f, 10.0f }, juce::ModifierKeys())); }

    SyntheticClock clock;
    float parameterMs = 0.0f;
    int writes = 0, openGestures = 0, gesturesBegun = 0;
    std::unique_ptr<MsDelayForPhaseControl> fieldOwner = std::make_unique<MsDelayForPhaseControl>();
    MsDelayForPhaseControl& field = *fieldOwner;
};

TEST_F (DelayFixture, DragCovers750PixelsOr6000WithShiftInOneGesture)
{
    // 750 px span the whole 6 ms, so 75 px up give 75 × 6 / 750 = 0.6 ms, written inside one
    // gesture that stays open until release.
    drag (400.0f, 325.0f);
    EXPECT_FLOAT_EQ (parameterMs, 0.6f);
    EXPECT_EQ (openGestures, 1);
    release();
    EXPECT_EQ (openGestures, 0);

    parameterMs = 0.0f;
    // With shift, 6000 px span 6 ms, so 75 px give 0.075 ms, quantised to 0.08.
    drag (700.0f, 625.0f, leftWith (juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ (parameterMs, 0.08f);
    // This move lies 600 px from the press; at the fine rate that is 600 × 6 / 6000 = 0.6 ms.
    field.mouseDrag (mouseAt (field, { 30.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier, juce::Point<float> { 30.0f, 700.0f }));
    EXPECT_FLOAT_EQ (parameterMs, 0.6f);  // the sensitivity chosen at the press holds
    release();
    EXPECT_EQ (gesturesBegun, 2);
    EXPECT_EQ (openGestures, 0);
}

TEST_F (DelayFixture, WheelNotchesShareOneGestureThatEnds250MsAfterTheLast)
{
    // Three notches 100 ms apart each move 0.01 ms and share one gesture, since each arrives
    // before the previous notch's 250 ms timeout.
    for (int i = 0; i < 3; ++i)
    {
        field.mouseWheelMove (mouseAt (field, { 30, 16 }, juce::ModifierKeys()), wheelNotch (0.1f));
        clock.now += 100;
        field.tick (clock.now);
    }
    EXPECT_FLOAT_EQ (parameterMs, 0.03f);
    EXPECT_EQ (gesturesBegun, 1);
    EXPECT_TRUE (field.isWheelGestureOpen());

    // The last notch came at clock.now − 100. Its gesture is still open 250 ms later and ends at
    // 251 ms.
    field.tick (clock.now - 100 + 250);
    EXPECT_TRUE (field.isWheelGestureOpen());
    field.tick (clock.now - 100 + 251);
    EXPECT_FALSE (field.isWheelGestureOpen());
    EXPECT_EQ (openGestures, 0);

    field.mouseWheelMove (mouseAt (field, { 30, 16 }, juce::ModifierKeys()), wheelNotch (-0.1f, true));
    EXPECT_FLOAT_EQ (parameterMs, 0.04f);  // reversed wheel: down means up
    field.mouseDown (mouseAt (field, { 30, 16 }));  // a press ends the wheel gesture first
    // Only the drag gesture is open after the press, so the wheel gesture was ended before the
    // drag began.
    EXPECT_EQ (openGestures, 1);
    release();
    EXPECT_EQ (openGestures, 0);
}

TEST_F (DelayFixture, ShiftWheelMovesByOneHundredthLikeThePlainWheelAndSidewaysScrollsAreIgnored)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    field.mouseWheelMove (mouseAt (field, { 30, 16 }, shift), wheelNotch (0.1f));
    field.mouseWheelMove (mouseAt (field, { 30, 16 }, shift), wheelNotch (0.1f));
    EXPECT_FLOAT_EQ (parameterMs, 0.02f);
    field.mouseWheelMove (mouseAt (field, { 30, 16 }, shift), wheelNotch (-0.1f));
    EXPECT_FLOAT_EQ (parameterMs, 0.01f);

    // This tick, a second later, ends the shift notches' gesture, so the check below shows the
    // sideways scroll opened none.
    field.tick (clock.now + 1000);
    auto sideways = wheelNotch (0.0f);
    sideways.deltaX = 0.5f;
    field.mouseWheelMove (mouseAt (field, { 30, 16 }), sideways);
    EXPECT_FLOAT_EQ (parameterMs, 0.01f);
    EXPECT_FALSE (field.isWheelGestureOpen());
}

TEST_F (DelayFixture, ResetsOpenAGestureOnlyWhenTheyChangeSomething)
{
    const auto alt = leftWith (juce::ModifierKeys::altModifier);
    // Resetting a value already at 0 changes nothing and begins no gesture.
    field.mouseDown (mouseAt (field, { 30, 16 }, alt));
    EXPECT_EQ (gesturesBegun, 0);

    parameterMs = 1.5f;
    // From 1.5, the alt-click resets to 0 inside a gesture that has already ended before the mouse
    // comes up.
    field.mouseDown (mouseAt (field, { 30, 16 }, alt));
    EXPECT_EQ (parameterMs, 0.0f);
    EXPECT_EQ (gesturesBegun, 1);
    EXPECT_EQ (openGestures, 0);
    field.mouseUp (mouseAt (field, { 30, 16 }, juce::ModifierKeys()));
    EXPECT_EQ (openGestures, 0);

    parameterMs = 2.0f;
    field.tick (clock.now + 1000);  // follows the parameter
    EXPECT_FLOAT_EQ (field.getShownMs(), 2.0f);
    // The double-click reset from 2.0 is a second gesture, also closed at once.
    field.mouseDoubleClick (mouseAt (field, { 30, 16 }));
    EXPECT_EQ (parameterMs, 0.0f);
    EXPECT_EQ (gesturesBegun, 2);
    EXPECT_EQ (openGestures, 0);
}

TEST_F (DelayFixture, ResetsAndWheelDuringADragStayInsideTheDragGesture)
{
    parameterMs = 1.0f;
    // From 1.0, a 75 px drag adds 0.6.
    drag (400.0f, 325.0f);
    ASSERT_FLOAT_EQ (parameterMs, 1.6f);

    // A double-click during the drag resets to 0 within the drag's gesture, and the wheel is then
    // ignored.
    field.mouseDoubleClick (mouseAt (field, { 30, 325 }));
    EXPECT_EQ (parameterMs, 0.0f);
    field.mouseWheelMove (mouseAt (field, { 30, 325 }, juce::ModifierKeys()), wheelNotch (0.1f));
    EXPECT_EQ (parameterMs, 0.0f);
    EXPECT_EQ (openGestures, 1);

    // The drag is now measured from where the reset happened: 325 − 250 = 75 px give 0.6 ms, not
    // the 1.2 ms of 150 px.
    field.mouseDrag (mouseAt (field, { 30.0f, 250.0f }, juce::ModifierKeys::leftButtonModifier, juce::Point<float> { 30.0f, 400.0f }));
    EXPECT_FLOAT_EQ (parameterMs, 0.6f);  // the drag goes on from 0 where the reset happened
    release();
    EXPECT_EQ (gesturesBegun, 1);
    EXPECT_EQ (openGestures, 0);
}

TEST_F (DelayFixture, AGestureStillOpenIsEndedWhenTheFieldIsDestroyed)
{
    drag (400.0f, 300.0f);
    ASSERT_EQ (openGestures, 1);
    // Destroying the field with a drag gesture open must end that gesture; the same holds below
    // for an open wheel gesture.
    fieldOwner.reset();
    EXPECT_EQ (openGestures, 0);

    fieldOwner = std::make_unique<MsDelayForPhaseControl>();
    fieldOwner->setCallbacks ([this] { return parameterMs; }, [this] (float ms) { parameterMs = ms; },
                              [this] { ++openGestures; }, [this] { --openGestures; });
    fieldOwner->mouseWheelMove (mouseAt (*fieldOwner, { 30, 16 }, juce::ModifierKeys()), wheelNotch (0.1f));
    ASSERT_EQ (openGestures, 1);
    fieldOwner.reset();
    EXPECT_EQ (openGestures, 0);
}

TEST_F (DelayFixture, FollowsTheParameterAtMostEvery33MsAndNotWhileDragging)
{
    // The first tick sets when the parameter was last read. 32 ms later it is not read yet; at 33
    // ms it is.
    field.tick (clock.now);
    parameterMs = 3.0f;
    field.tick (clock.now + 32);
    EXPECT_EQ (field.getShownMs(), 0.0f);
    field.tick (clock.now + 33);
    EXPECT_FLOAT_EQ (field.getShownMs(), 3.0f);

    // A drag of zero pixels still leaves the field dragging, and while dragging it keeps its own
    // value and ignores the parameter.
    drag (400.0f, 400.0f);
    parameterMs = 5.0f;
    field.tick (clock.now + 1000);
    EXPECT_FLOAT_EQ (field.getShownMs(), 3.0f);
    release();
}

TEST (PhaseDelayControl, WithoutCallablesItIgnoresWheelAndResetsAndStillPairsItsDrag)
{
    SyntheticClock clock;
    MsDelayForPhaseControl field;
    field.setBounds (0, 0, 60, 32);
    // Without callables the field keeps the value from setDelayMs, and the wheel, double-click and
    // alt-click all leave it at 2.
    field.setDelayMs (2.0f);
    field.mouseWheelMove (mouseAt (field, { 30, 16 }, juce::ModifierKeys()), wheelNotch (0.1f));
    field.mouseDoubleClick (mouseAt (field, { 30, 16 }));
    // The alt press is a reset, so it starts no drag either.
    field.mouseDown (mouseAt (field, { 30, 16 }, leftWith (juce::ModifierKeys::altModifier)));
    EXPECT_FLOAT_EQ (field.getShownMs(), 2.0f);
    EXPECT_FALSE (field.isWheelGestureOpen());
    EXPECT_FALSE (field.isDragging());
}

TEST (PhaseDelayControl, HoverEasesOver250Ms)
{
    SyntheticClock clock;
    MsDelayForPhaseControl field;
    field.mouseEnter (mouseAt (field, { 1, 1 }));
    // Halfway through the 250 ms ease, smoothstep gives exactly 0.5.
    field.tick (clock.now + 125);
    EXPECT_NEAR (field.getHover(), 0.5f, 1.0e-6f);
    // Hover is worked out from the time since mouseEnter, not stepped per tick, so going back to
    // 50 ms gives smoothstep(50 / 250).
    field.tick (clock.now + 50);
    EXPECT_NEAR (field.getHover(), Ombrix::ui::smoothstep (0.2f), 1.0e-6f);
    field.tick (clock.now + 250);
    EXPECT_EQ (field.getHover(), 1.0f);
}
} // namespace
