/*
 * Tests three small controls against set times and pixels: EphemeralOverlay's timed fades,
 * SmallKnobTextOverlay's switch from a knob's value back to its label, and ToggleImageButton's
 * pressed-only drawing. No real timer runs, and every tick gets a millisecond stamp built from
 * SyntheticClock, so alphas at given moments can be checked exactly. OverlayFixture's countFlashes
 * samples the overlay every 16 ms and counts rising edges of its alpha. ReadoutFixture connects a
 * read-out to a knob and gives it a label before each test.
 */
#include "ui/controls/EphemeralOverlay.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/SmallKnobTextOverlay.h"
#include "ui/controls/ToggleImageButton.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using widget_tests::mouseAt;
using widget_tests::SyntheticClock;

struct OverlayFixture : ::testing::Test
{
    // Ticks every 16 ms for ms and records every fade-in start (alpha rising from 0).
    int countFlashes (int ms)
    {
        int flashes = 0;
        // Starts from the overlay's current alpha, so a flash that has just begun at alpha 0
        // counts on its first rising tick.
        float previous = overlay.getAlpha();
        // A fade-in spans several ticks, so only the first rise after a fall or a hold counts:
        // alphas 0, 0.3, 0.4, 0.2, 0.35 give two flashes.
        bool rising = false;
        for (int elapsed = 0; elapsed < ms; elapsed += 16)
        {
            clock.now += 16;
            overlay.tick (clock.now);
            const auto alpha = overlay.getAlpha();
            if (alpha > previous && ! rising)
                ++flashes;
            rising = alpha > previous;
            previous = alpha;
        }
        return flashes;
    }

    SyntheticClock clock;
    EphemeralOverlay overlay;
};

TEST_F (OverlayFixture, FlashRepeatsFadeInAndOutThenHides)
{
    EXPECT_FALSE (overlay.isVisible());
    // The overlay is visible at once but still at alpha 0, and the fade-in only shows from the
    // first tick.
    overlay.flash (50, 300, 0.4f, 2);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    // Two repeats of 50 ms in and 300 ms out take 700 ms, so 2000 ms covers both rises and the
    // hide that follows.
    EXPECT_EQ (countFlashes (2000), 2);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
}

TEST_F (OverlayFixture, FlashPhasesFollowTheirDurations)
{
    overlay.flash (0, 100, 2.0f, 0);  // limits: 1 ms fade-in, alpha 1, one repeat
    const auto start = clock.now;
    overlay.tick (start + 1);
    // One millisecond after the start, the 1 ms fade-in has ended at the clamped peak of 1 and the
    // fade-out has begun.
    EXPECT_EQ (overlay.getAlpha(), 1.0f);
    EXPECT_EQ (overlay.getPhase(), EphemeralOverlay::Phase::fadingOut);
    overlay.tick (start + 51);
    // Fifty ms into the 100 ms fade-out, alpha has fallen linearly from 1 to 0.5; the tolerance is
    // one 8-bit alpha step.
    EXPECT_NEAR (overlay.getAlpha(), 0.5f, 1.0f / 255.0f);
    overlay.tick (start + 101);
    // The single repeat ends with its fade-out, so the overlay hides at 101 ms.
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayFixture, ShowHoldsAndHideFadesFromTheCurrentAlpha)
{
    overlay.hide();  // already hidden at alpha 0: nothing
    EXPECT_FALSE (overlay.isVisible());

    // show fades in over 250 ms, so at 125 ms alpha is 0.72 × 125 / 250 = 0.36; after that it
    // holds 0.72 with no timeout.
    overlay.show (0.72f);
    overlay.tick (clock.now + 125);
    EXPECT_NEAR (overlay.getAlpha(), 0.36f, 1.0f / 255.0f);
    overlay.tick (clock.now + 5000);
    EXPECT_NEAR (overlay.getAlpha(), 0.72f, 1.0f / 255.0f);
    EXPECT_TRUE (overlay.isVisible());

    clock.now += 5000;
    // Moving the clock first makes the fade-out start here, from the held 0.72. It takes the same
    // 250 ms, passes 0.36 at 125 ms and ends hidden at 250 ms.
    overlay.hide();
    overlay.tick (clock.now + 125);
    EXPECT_NEAR (overlay.getAlpha(), 0.36f, 1.0f / 255.0f);
    overlay.tick (clock.now + 250);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayFixture, FlashComesToTheFrontWithoutTakingClicks)
{
    juce::Component parent, sibling;
    parent.addChildComponent (overlay);
    parent.addAndMakeVisible (sibling);
    overlay.flash (50, 300, 0.2f, 1);
    // The sibling was added after the overlay, so index 1 means flash raised the overlay above it.
    EXPECT_EQ (parent.getIndexOfChildComponent (&overlay), 1);

    bool self = true, children = true;
    // Both flags must come back false so clicks pass through the flashing overlay to whatever lies
    // under it.
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

struct ReadoutFixture : ::testing::Test
{
    ReadoutFixture()
    {
        knob.setRange (0.0, 20001.0);
        readout.setKnob (&knob);
        readout.setLabelText ("hpf");
    }

    SyntheticClock clock;
    InteractiveSlider knob;
    SmallKnobTextOverlay readout;
};

TEST_F (ReadoutFixture, ValueTextFollowsPercentModeAndTheKnobsText)
{
    struct Case { bool percent; double value; std::function<juce::String (double)> text; const char* expected; };
    // Percent mode rounds the raw value to a whole number, not its share of the range, so 49.6
    // shows 50%. Without percent mode, text reading off in any case and with spaces becomes OFF,
    // text with a unit is kept as given, and a bare number gets hz appended.
    const Case cases[] = {
        { true, 49.6, nullptr, "50%" },
        { true, 57.3, nullptr, "57%" },
        { false, 0.0, [] (double) { return juce::String (" off "); }, "OFF" },
        { false, 0.0, [] (double) { return juce::String ("Off"); }, "OFF" },
        { false, 1200.0, [] (double) { return juce::String ("1200 Hz"); }, "1200 Hz" },
        { false, 1200.0, [] (double) { return juce::String ("1200"); }, "1200hz" },
        { false, 1200.4, nullptr, "1200hz" },
    };

    for (const auto& c : cases)
    {
        readout.setPercentMode (c.percent);
        knob.textFromValueFunction = c.text;
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (readout.getValueText(), juce::String (c.expected)) << c.expected;
    }

    // The knob is destroyed while the read-out still points at it. getValueText must then return
    // an empty string, so the read-out has to notice the destruction without being told.
    auto shortLived = std::make_unique<InteractiveSlider>();
    readout.setKnob (shortLived.get());
    shortLived.reset();  // a knob deleted before its read-out leaves it without a value
    EXPECT_EQ (readout.getValueText(), juce::String());
}

TEST_F (ReadoutFixture, ValueIsHeldAfterReleaseThenCrossFadesToTheLabel)
{
    readout.updateText();  // ignored while idle
    EXPECT_EQ (readout.getState(), SmallKnobTextOverlay::State::idle);

    // Touching a knob shows its value at full alpha at once.
    readout.beginInteraction();
    EXPECT_EQ (readout.getValueAlpha(), 1.0f);
    readout.endInteraction (clock.now);

    using S = SmallKnobTextOverlay::State;
    // Each row holds an offset from the release, the state expected then and the value alpha. The
    // value is held for 1500 ms, then cross-fades to the label over 250 ms, passing 0.5 at 1625
    // ms.
    const std::tuple<juce::uint32, S, float> steps[] = {
        { 1499, S::released, 1.0f }, { 1500, S::fading, 1.0f }, { 1625, S::fading, 0.5f }, { 1750, S::idle, 0.0f },
    };
    const auto released = clock.now;
    for (const auto& [at, state, alpha] : steps)
    {
        readout.tick (released + at);
        EXPECT_EQ (readout.getState(), state) << at;
        EXPECT_NEAR (readout.getValueAlpha(), alpha, 1.0e-6f) << at;
    }

    readout.endInteraction (clock.now);  // only a touched read-out can be released
    EXPECT_EQ (readout.getState(), S::idle);
}

TEST (ToggleImageButton, FootSwitchDrawsOnlyWhilePressedAt85Percent)
{
    // The image is fully white, so the alpha at the centre of the 48 px button shows exactly how
    // opaque it was drawn.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.clear (image.getBounds(), juce::Colours::white);

    ToggleImageButton footSwitch ("bypassOn");
    footSwitch.setImages (image);
    footSwitch.setDrawOnlyWhenDown (true);
    footSwitch.setBounds (0, 0, 48, 48);

    juce::Image canvas (juce::Image::ARGB, 48, 48, true);
    {
        // Each Graphics lives in its own block so its drawing is finished before pixels are read.
        juce::Graphics g (canvas);
        footSwitch.paintButton (g, false, false);
    }
    // With draw-only-when-down set and the button not pressed, nothing is drawn.
    EXPECT_EQ (canvas.getPixelAt (24, 24).getAlpha(), 0);

    {
        juce::Graphics g (canvas);
        footSwitch.paintButton (g, true, true);
    }
    EXPECT_NEAR (canvas.getPixelAt (24, 24).getAlpha(), 217, 1);  // 0.85 × 255

    footSwitch.setToggleState (true, juce::dontSendNotification);  // the off image serves both states
    // The canvas still holds the pressed drawing, so it is cleared before the full-opacity check.
    canvas.clear (canvas.getBounds());
    footSwitch.setDrawOnlyWhenDown (false);
    {
        juce::Graphics g (canvas);
        footSwitch.paintButton (g, false, false);
    }
    // With draw-only-when-down off, the image is drawn at full opacity, here while toggled on.
    EXPECT_EQ (canvas.getPixelAt (24, 24).getAlpha(), 255);
}
} // namespace
