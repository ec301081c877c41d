/*
 * Tests SimpleVUMeter's ballistics and painting. MeterFixture gives the meter two sources read on
 * each tick, a level and a transport-active flag, and tickAfter advances SyntheticClock before
 * each tick, so every step between ticks is exact. The tests cover the 40 ms rise, the 0.1 s peak
 * hold and 0.42 s fall, and tiny levels dropping to zero after three inactive ticks. They also
 * cover non-finite levels, the step used after a cleared clock or a hidden spell, and repaints
 * only for visible changes.
 */
#include "ui/controls/SimpleVUMeter.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using widget_tests::SyntheticClock;

struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter.setBounds (0, 0, 8, 176);
        meter.setVisible (true);
        meter.setSources ([this] { return level; }, [this] { return active; });
    }

    // Ticks every stepMs until the clock has moved by ms.
    void run (int ms, int stepMs = 16)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += stepMs)
            tickAfter (stepMs);
    }

    void tickAfter (int ms)
    {
        clock.now += (juce::uint32) ms;
        meter.tick (clock.now);
    }

    SyntheticClock clock;
    SimpleVUMeter meter;
    float level = 0.0f;
    bool active = true;
};

TEST_F (MeterFixture, RisesWithA40MsTimeConstantAndTheSpeedLimitOnlyBindsForTinySteps)
{
    level = 1.0f;
    tickAfter (16);
    // One 16 ms step from 0 towards 1 covers 1 − exp(−0.4), about 0.33 of the gap.
    EXPECT_NEAR (meter.getDisplayLevel(), 1.0f - std::exp (-0.016f / 0.04f), 1.0e-5f);

    SimpleVUMeter fast;
    fast.setVisible (true);
    fast.setSources ([] { return 1.0f; }, {});
    fast.tick (clock.now + 2);
    // For a 2 ms step the time constant alone would allow 1 − exp(−0.05), about 0.0488. The speed
    // limit of 24 per second allows only 0.048, so the limit wins.
    EXPECT_NEAR (fast.getDisplayLevel(), 24.0f * 0.002f, 1.0e-5f);
}

TEST_F (MeterFixture, HoldsThePeakForATenthOfASecondThenFallsSlowly)
{
    level = 1.0f;
    run (2000);
    ASSERT_NEAR (meter.getDisplayLevel(), 1.0f, 1.0e-5f);

    level = 0.0f;
    for (int i = 0; i < 7; ++i)  // 0.1 s of hold is used up within seven 16 ms ticks
    {
        tickAfter (16);
        EXPECT_FLOAT_EQ (meter.getDisplayLevel(), 1.0f) << i;
    }
    const auto before = meter.getDisplayLevel();
    tickAfter (16);
    // The eighth tick decays by a whole 16 ms step of the 0.42 s fall.
    EXPECT_NEAR (meter.getDisplayLevel(), before * std::exp (-0.016f / 0.42f), 1.0e-5f);
}

TEST_F (MeterFixture, ThreeQuietTicksInARowDropATinyLevelToZero)
{
    level = 0.0004f;
    run (2000);
    ASSERT_NEAR (meter.getDisplayLevel(), 0.0004f, 1.0e-6f);

    // Two quiet ticks and an active one, over and over: the count never reaches three.
    for (int i = 0; i < 60; ++i)
    {
        active = (i % 3 == 2);
        tickAfter (16);
    }
    EXPECT_NEAR (meter.getDisplayLevel(), 0.0004f, 1.0e-6f);

    active = false;
    tickAfter (16);
    tickAfter (16);
    // After two quiet ticks the target still holds the tiny level; the third quiet tick makes it
    // zero.
    EXPECT_FLOAT_EQ (meter.getTargetLevel(), 0.0004f);
    run (2000);
    EXPECT_EQ (meter.getTargetLevel(), 0.0f);
    // After two seconds of falling from 0.0004, the display is below 5% of that level.
    EXPECT_LT (meter.getDisplayLevel(), 0.0004f * 0.05f);

    level = 0.0006f;  // above the silence threshold counts even while the transport stands
    run (2000);
    EXPECT_NEAR (meter.getDisplayLevel(), 0.0006f, 1.0e-6f);
}

TEST_F (MeterFixture, NonFiniteLevelsCountAsSilence)
{
    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        level = bad;
        tickAfter (16);
        // A non-finite level becomes a target of 0 at once and never lifts the display.
        EXPECT_EQ (meter.getTargetLevel(), 0.0f);
        EXPECT_EQ (meter.getDisplayLevel(), 0.0f);
    }
}

TEST_F (MeterFixture, ClockStartsAtTheDefaultStepAfterAResetClockAndStaysCurrentWhileHidden)
{
    meter.clearSources();
    meter.tick (clock.now + 16);  // without sources: nothing
    EXPECT_EQ (meter.getDisplayLevel(), 0.0f);

    clock.now = 0;  // a cleared clock reads as "no previous tick"
    meter.setSources ([this] { return level; }, {});
    level = 1.0f;
    // The cleared clock means there is no previous tick, so this first step uses the default 1/60
    // s instead of 5000 ms.
    meter.tick (5000);
    EXPECT_NEAR (meter.getDisplayLevel(), 1.0f - std::exp (-(1.0f / 60.0f) / 0.04f), 1.0e-5f);

    const auto shown = meter.getDisplayLevel();
    meter.setVisible (false);
    // While hidden, the tick changes nothing shown but records the time, so the next visible tick
    // steps 16 ms instead of a clamped 0.25 s.
    meter.tick (9000);
    EXPECT_EQ (meter.getDisplayLevel(), shown);
    meter.setVisible (true);
    meter.tick (9016);  // a 16 ms step, not the 0.25 s clamp
    EXPECT_NEAR (meter.getDisplayLevel(), shown + (1.0f - shown) * (1.0f - std::exp (-0.016f / 0.04f)), 1.0e-5f);
}

TEST_F (MeterFixture, RepaintsOnlyForVisibleChanges)
{
    level = 0.5f;
    run (3000);
    const auto painted = meter.getLastPaintedLevel();
    EXPECT_NEAR (painted, 0.5f, 0.002f);

    // A rise of 0.0015 reaches the display but is too small to repaint, while a further 0.01 does
    // repaint.
    level = painted + 0.0015f;
    run (5000);
    EXPECT_NEAR (meter.getDisplayLevel(), level, 1.0e-5f);
    EXPECT_EQ (meter.getLastPaintedLevel(), painted);

    level = painted + 0.01f;
    run (1000);
    EXPECT_NEAR (meter.getLastPaintedLevel(), level, 0.002f);
}

TEST_F (MeterFixture, FullBarIsRedAtTheTopAndWhiteBelow)
{
    level = 1.0f;
    run (2000);
    const auto image = widget_tests::render (meter);

    const auto at = [&] (int y) { return image.getPixelAt (4, y); };
    // The top pixel of a full bar is the solid red end of its gradient.
    EXPECT_EQ (at (4).getARGB(), 0xffc01c2cu);
    EXPECT_GT (at (16).getRed(), at (16).getGreen() + 40);   // inside the red-to-white band
    EXPECT_LT (at (16).getGreen(), 0xf0);
    EXPECT_EQ (at (100).getARGB(), 0xffffffffu);
    EXPECT_EQ (at (170).getARGB(), 0xffffffffu);
}

TEST_F (MeterFixture, ABarOfHalfAPixelOrLessDrawsOnlyTheWell)
{
    level = 0.0025f;  // 0.44 px of a 176 px meter
    run (3000);
    ASSERT_GT (meter.getDisplayLevel(), 0.0005f);
    const auto image = widget_tests::render (meter);
    // The bottom pixel shows only the dark well, so no bar was drawn.
    EXPECT_EQ (image.getPixelAt (4, 175).getARGB(), 0xff2d2d2du);
}
} // namespace
