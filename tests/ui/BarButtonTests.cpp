/*
 * Drives BarButton directly with synthetic mouse events and an explicit clock. The tests cover the
 * linear hover fade, the menuHoverLock property, right-click handling, key passing, plate and text
 * colours per mode, and text clipping when painted. advanceHover takes an absolute millisecond
 * value built from the SyntheticClock, so the tests step time exactly instead of waiting on
 * timers. The colour tests are parameterised: each case names a configure function and four ARGB
 * words, the rest and full-hover colours of plate and text.
 */
#include "ui/controls/BarButton.h"
#include "ui/controls/EmbeddedFonts.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using widget_tests::mouseAt;
using widget_tests::SyntheticClock;

struct BarButtonFixture : ::testing::Test
{
    // Giving the button real bounds and visibility makes (5, 5) fall inside it and (500, 5) fall
    // outside it for the mouse events below.
    BarButtonFixture()
    {
        button.setBounds (0, 0, 128, 32);
        button.setVisible (true);
    }

    SyntheticClock clock;
    BarButton button { "MANUAL", makeMediumFont (15.0f) };
    int clicks = 0;
};

TEST_F (BarButtonFixture, HoverFadesLinearlyOver250MsAndThenStops)
{
    // A first fade from 0 to 0.4 completes at 250 ms and gives a known starting value for the
    // traced fade.
    button.animateHoverTo (0.4f);
    clock.now += 250;
    button.advanceHover (clock.now);
    ASSERT_FLOAT_EQ (button.getHover(), 0.4f);

    button.animateHoverTo (1.0f);
    const auto start = clock.now;
    // This traces the linear fade from 0.4 to 1.0 over 250 ms: halfway, at 125 ms, hover is 0.4 +
    // 0.5 × 0.6 = 0.7.
    button.advanceHover (start + 125);
    EXPECT_NEAR (button.getHover(), 0.7f, 1.0e-6f);
    // At 249 ms the fade is still short of 1 and still animating; it lands and stops only at
    // exactly 250 ms.
    button.advanceHover (start + 249);
    EXPECT_LT (button.getHover(), 1.0f);
    EXPECT_TRUE (button.isHoverAnimating());
    button.advanceHover (start + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);
    EXPECT_FALSE (button.isHoverAnimating());
}

TEST_F (BarButtonFixture, MenuHoverLockKeepsTheButtonLitUntilResetHover)
{
    // With the lock set, mouseExit starts no fade-out, and even an explicit animateHoverTo (0)
    // leaves hover at 1 after a full 250 ms.
    button.getProperties().set ("menuHoverLock", true);
    button.mouseEnter (mouseAt (button, { 5, 5 }));
    button.advanceHover (clock.now + 250);
    button.mouseExit (mouseAt (button, { 500, 5 }));
    EXPECT_FALSE (button.isHoverAnimating());

    button.animateHoverTo (0.0f);
    button.advanceHover (clock.now + 250);
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);

    button.getProperties().set ("menuHoverLock", false);
    // resetHover drops hover straight to 0 with no animation once the lock is cleared.
    button.resetHover();
    EXPECT_FLOAT_EQ (button.getHover(), 0.0f);
    EXPECT_FALSE (button.isHoverAnimating());
}

TEST_F (BarButtonFixture, RightClickCallsBackWithoutClickingAndSwallowsTheRelease)
{
    button.setClickingTogglesState (true);
    button.onClick = [this] { ++clicks; };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Without a callback nothing happens at all.
    button.mouseDown (mouseAt (button, { 5, 5 }, right));
    button.mouseUp (mouseAt (button, { 5, 5 }, right));
    EXPECT_EQ (clicks, 0);

    int rightClicks = 0;
    // With onRightClick set, a right press and release call it once, do not call onClick and do
    // not toggle, even though clickingTogglesState is on.
    button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };
    button.mouseDown (mouseAt (button, { 5, 5 }, right));
    button.mouseUp (mouseAt (button, { 5, 5 }, right));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    // A left click after it still clicks.
    button.mouseDown (mouseAt (button, { 5, 5 }));
    button.mouseUp (mouseAt (button, { 5, 5 }));
    // A later left click still toggles and calls onClick, so the swallowed right release leaves no
    // state behind that blocks it.
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (BarButtonFixture, KeysAreNeverTakenSoTheyReachTheParents)
{
    button.onClick = [this] { ++clicks; };
    // keyPressed returns false for Return and space without clicking, so parent components still
    // receive those keys.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (' ')));
    EXPECT_EQ (clicks, 0);
}

// Plate and text colours at rest (hover 0) and fully hovered (hover 1).
struct ColourCase
{
    const char* name;
    std::function<void (BarButton&)> configure;
    juce::uint32 restPlate, hoverPlate, restText, hoverText;
};

class BarButtonColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P (BarButtonColours, PlateAndTextFollowModeRoleAndHover)
{
    const auto& c = GetParam();
    SyntheticClock clock;
    BarButton button ("B", makeMediumFont (15.0f));
    // configure runs before any hover change, so the first pair of checks reads the rest colours.
    c.configure (button);

    EXPECT_EQ (button.getPlateColour().getARGB(), c.restPlate);
    EXPECT_EQ (button.getTextColour().getARGB(), c.restText);

    button.animateHoverTo (1.0f);
    // The fade runs from the clock's current time, so advancing 250 ms lands hover exactly on 1.
    button.advanceHover (clock.now + 250);
    EXPECT_EQ (button.getPlateColour().getARGB(), c.hoverPlate);
    EXPECT_EQ (button.getTextColour().getARGB(), c.hoverText);
}

// The last lambda turns each case's name into the test name shown in the results.
INSTANTIATE_TEST_SUITE_P (Modes, BarButtonColours, ::testing::Values (
    ColourCase { "filledAccentDefault", [] (BarButton& b) { b.setFilled (true); b.setAccent (true); },
                 0xff2d2d2d, 0xffd368ac, 0xffffffff, 0xffffffff },
    ColourCase { "shortcutRoleKeepsItsTextColour", [] (BarButton& b) {
                     // With the Shortcut role and auto-contrast, the custom text colour stays
                     // fixed at both ends while the plate lightens on hover.
                     b.setFilled (true); b.setAccent (true); b.setAutoContrastText (true);
                     b.setCustomColours (juce::Colour (0xffd368ac), juce::Colour (0xff123456));
                     b.getProperties().set ("role", "Shortcut"); },
                 0xffd368ac, 0xffdc91c2, 0xff123456, 0xff123456 },
    ColourCase { "accentWithoutRoleHoversToAccent", [] (BarButton& b) {
                     // Without a role, an accent button keeps its custom plate colour at full
                     // hover.
                     b.setFilled (true); b.setAccent (true);
                     b.setCustomColours (juce::Colour (0xffd368ac), juce::Colour (0xff123456)); },
                 0xffd368ac, 0xffd368ac, 0xff123456, 0xff123456 },
    ColourCase { "brightFillAutoContrast", [] (BarButton& b) {
                     // Auto-contrast replaces the white custom text with black on this bright
                     // fill.
                     b.setFilled (true); b.setAutoContrastText (true);
                     b.setCustomColours (juce::Colour (0xffe6e7e8), juce::Colours::white); },
                 0xffe6e7e8, 0xffffffff, 0xff000000, 0xff000000 },
    ColourCase { "brightFillLightText", [] (BarButton& b) {
                     // setLightText makes the text white on the same bright fill, even though
                     // black was passed as the custom text colour.
                     b.setFilled (true); b.setAutoContrastText (true); b.setLightText (true);
                     b.setCustomColours (juce::Colour (0xffe6e7e8), juce::Colours::black); },
                 0xffe6e7e8, 0xffffffff, 0xffffffff, 0xffffffff },
    ColourCase { "darkFilledHoversToGrey", [] (BarButton& b) { b.setFilled (true); },
                 0xff2d2d2d, 0xff4c4c4c, 0xffffffff, 0xffffffff },
    ColourCase { "flatPlate", [] (BarButton&) {}, 0xff4c4c4c, 0xff4c4c4c, 0xff1c1c1c, 0xff1c1c1c },
    ColourCase { "flatHoverFillActive", [] (BarButton& b) { b.setFlatHoverFill (true); b.setActive (true); },
                 0xff383838, 0xff4c4c4c, 0xfff2f0e9, 0xfff2f0e9 },
    ColourCase { "flatDisabledToggledOn", [] (BarButton& b) {
                     // Disabled with the flat hover fill, the plate stays at its rest colour at
                     // full hover, unlike the filled disabled case below, whose plate still
                     // changes.
                     b.setFlatHoverFill (true); b.setToggleState (true, juce::dontSendNotification); b.setEnabled (false); },
                 0xff383838, 0xff383838, 0xff1c1c1c, 0xff1c1c1c },
    ColourCase { "filledDisabledStillHovers", [] (BarButton& b) { b.setFilled (true); b.setEnabled (false); },
                 0xff2d2d2d, 0xff4c4c4c, 0xffffffff, 0xffffffff }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (BarButtonPainting, LongTextEndsInAnEllipsisAndAHugeInsetLeavesNoTextArea)
{
    // The 60 px width is far narrower than this text.
    BarButton button ("A VERY LONG PRESET NAME INDEED", makeMediumFont (15.0f));
    button.setBounds (0, 0, 60, 32);
    button.setFilled (true);
    const auto clipped = widget_tests::render (button);

    // The ellipsis keeps the right margin free of ink; a clipped text would run to the edge.
    const auto rightColumnHasText = [] (const juce::Image& image, int x) {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                return true;
        return false;
    };
    // Column 59 is the last column of the 60 px render.
    EXPECT_FALSE (rightColumnHasText (clipped, 59));

    // Every column is checked afterwards, so with this inset nothing bright is drawn anywhere,
    // ellipsis included.
    button.setTextInset (40);
    const auto noText = widget_tests::render (button);
    for (int x = 0; x < noText.getWidth(); ++x)
        EXPECT_FALSE (rightColumnHasText (noText, x)) << x;
}
} // namespace
