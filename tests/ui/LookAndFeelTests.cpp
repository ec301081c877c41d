/*
 * Checks the look-and-feel classes. It covers the white small knob (dot position and drawing),
 * OmbrixHitboxLNF highlighting for the panel hit area and other buttons, and DaviLookAndFeel's
 * image transform, framework fallback and font mapping. It also covers IOVerticalSlider's thumb
 * radius and layout, and the sharing of the transparent callout look and feel through
 * SharedResourcePointer. Most checks read single pixels or transformed points and compare them
 * with hand-computed values.
 */
#include "ui/controls/DaviLookAndFeel.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/OmbrixHitboxLNF.h"
#include "ui/controls/OmbrixPanelToggleHitboxButton.h"
#include "ui/controls/OmbrixWhiteSmallKnobVectorLNF.h"
#include "ui/controls/TransparentCalloutLookAndFeel.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using juce::MathConstants;

struct DotCase
{
    float start, end, proportion;
    float expectedAngle;  // screen angle of the dot, 0 = right, −π/2 = up
};

class SmallKnobDot : public ::testing::TestWithParam<DotCase> {};

TEST_P (SmallKnobDot, PointsUpAtTheMiddleOfAnyRotaryRange)
{
    const auto& c = GetParam();
    // The dot lies at 0.625 of the radius (20 px on a 32 px radius), at the rotary angle minus
    // π/2. For example, start 1.25π at proportion 0 gives 0.75π, which is written as −1.25π.
    const auto dot = OmbrixWhiteSmallKnobVectorLNF::getDotCentre (0, 0, 64, 64, c.proportion, c.start, c.end);
    EXPECT_NEAR (dot.getDistanceFrom ({ 32.0f, 32.0f }), 32.0f * 0.625f, 1.0e-4f);
    EXPECT_NEAR (dot.x, 32.0f + 20.0f * std::cos (c.expectedAngle), 1.0e-3f);
    EXPECT_NEAR (dot.y, 32.0f + 20.0f * std::sin (c.expectedAngle), 1.0e-3f);
}

constexpr auto pi = MathConstants<float>::pi;

INSTANTIATE_TEST_SUITE_P (Ranges, SmallKnobDot, ::testing::Values (
    DotCase { -0.75f * pi, 0.75f * pi, 0.5f, -0.5f * pi },
    DotCase { 1.25f * pi, 2.75f * pi, 0.5f, -0.5f * pi },
    DotCase { 1.25f * pi, 2.75f * pi, 0.0f, -1.25f * pi },
    DotCase { 1.25f * pi, 2.75f * pi, 1.0f, 0.25f * pi }));

TEST (SmallKnobLookAndFeel, DrawsACircleOfTheSmallerSideCentred)
{
    juce::Slider slider;
    juce::Image canvas (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (canvas);
        // On a 100×60 area the circle has the smaller side, 60 px, as its diameter and is centred
        // at (50, 30). (18, 30) is 32 px from the centre, beyond the 30 px radius.
        OmbrixWhiteSmallKnobVectorLNF::getInstance().drawRotarySlider (g, 0, 0, 100, 60, 0.5f, -2.0f, 2.0f, slider);
    }
    EXPECT_EQ (canvas.getPixelAt (50, 50).getARGB(), 0xffe6e7e8u);
    EXPECT_EQ (canvas.getPixelAt (50, 11).getARGB(), 0xff2d2d2du);  // the dot, 18.75 px above the centre
    EXPECT_EQ (canvas.getPixelAt (18, 30).getAlpha(), 0);           // outside the 60 px circle
    // getInstance must return the same object on every call.
    EXPECT_EQ (&OmbrixWhiteSmallKnobVectorLNF::getInstance(), &OmbrixWhiteSmallKnobVectorLNF::getInstance());
}

TEST (HitboxLookAndFeel, FollowsTheHitAreasHoverAndOtherButtonsHighlight)
{
    // The animation clock is pinned at 1000 ms. Ticking at 1250 is 250 ms later, by which point
    // the hover is expected to have reached full strength.
    Ombrix::ui::ScopedAnimationClock clock ([] { return 1000u; });
    OmbrixHitboxLNF lnf;
    OmbrixPanelToggleHitboxButton hitArea ("OmbrixPanelToggleHitbox");
    juce::TextButton other ("other");
    hitArea.setSize (128, 64);
    other.setSize (128, 64);

    const auto centreAlpha = [&] (juce::Button& button, bool highlighted, bool down) {
        juce::Image canvas (juce::Image::ARGB, 128, 64, true);
        juce::Graphics g (canvas);
        lnf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return canvas.getPixelAt (64, 32).getAlpha();
    };

    // For the hit area, the highlight follows its animated hover value and ignores the highlighted
    // and down flags. Other buttons use the flags directly.
    EXPECT_EQ (centreAlpha (hitArea, true, true), 0);  // hover 0: nothing, even pressed
    hitArea.animateHoverTo (1.0f);
    hitArea.tick (1250);
    EXPECT_EQ (centreAlpha (hitArea, false, false), 204);  // 0.8 × 255

    EXPECT_EQ (centreAlpha (other, false, false), 0);
    EXPECT_EQ (centreAlpha (other, true, false), 204);
    EXPECT_EQ (centreAlpha (other, false, true), 204);
}

TEST (PedalKnobLookAndFeel, TurnsTheImageAboutItsCentreScaledToTheSmallerRatio)
{
    juce::Image knob (juce::Image::ARGB, 40, 20, true);
    // Scale is the smaller of 80/40 and 80/20, which is 2. The 80×40 result is centred in the
    // 80×80 area at (10, 20), so it starts 20 px lower, at y 40.
    const auto transform = DaviLookAndFeel::getKnobTransform (knob, 10, 20, 80, 80, 0.0f);
    // Scale 2 (80 / 40), centred vertically: the image spans (10, 40) .. (90, 80).
    EXPECT_EQ (juce::Point<float> (0.0f, 0.0f).transformedBy (transform), juce::Point<float> (10.0f, 40.0f));
    EXPECT_EQ (juce::Point<float> (40.0f, 20.0f).transformedBy (transform), juce::Point<float> (90.0f, 80.0f));

    // Rotating by π/2 about the image centre (20, 10) puts that centre at (50, 60). The right-edge
    // midpoint, 20 image px (40 px scaled) to the right, ends up 40 px below it.
    const auto turned = DaviLookAndFeel::getKnobTransform (knob, 10, 20, 80, 80, pi * 0.5f);
    const auto centre = juce::Point<float> (20.0f, 10.0f).transformedBy (turned);
    EXPECT_NEAR (centre.x, 50.0f, 1.0e-4f);
    EXPECT_NEAR (centre.y, 60.0f, 1.0e-4f);
    const auto right = juce::Point<float> (40.0f, 10.0f).transformedBy (turned);  // right edge now points down
    EXPECT_NEAR (right.x, 50.0f, 1.0e-4f);
    EXPECT_NEAR (right.y, 100.0f, 1.0e-4f);
}

TEST (PedalKnobLookAndFeel, FallsBackToTheFrameworkKnobWithoutAnImageAndMapsFonts)
{
    // With an empty image the framework's own rotary knob is drawn, so any ink at all is enough to
    // pass.
    DaviLookAndFeel lnf { juce::Image() };
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Image canvas (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (canvas);
        lnf.drawRotarySlider (g, 0, 0, 80, 80, 0.5f, -2.0f, 2.0f, slider);
    }
    bool anyInk = false;
    for (int x = 0; x < 80 && ! anyInk; ++x)
        for (int y = 0; y < 80 && ! anyInk; ++y)
            anyInk = canvas.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_TRUE (anyInk);

    // "Jost" resolves to Jost Black, and the default font to Montserrat Medium.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Jost", 12.0f, 0)).get(), getJostBlackTypeface().get());
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f)).get(), getMontserratMediumTypeface().get());
}

TEST (FaderLookAndFeel, ReportsTheThumbRadiusAndTheTrackAboveTheLabel)
{
    IOVerticalSlider fader ("IN");
    fader.setThumbHeight (16);
    fader.setBounds (0, 0, 60, 266);
    IOVerticalSlider::IoInteractionLnf lnf;

    // The fader's thumb radius of 14 and bounds (0, 14, 60, 176) match the fader geometry test. At
    // 60 px tall the track height drops to 0.
    EXPECT_EQ (lnf.getSliderThumbRadius (fader), 14);
    EXPECT_EQ (lnf.getSliderLayout (fader).sliderBounds, juce::Rectangle<int> (0, 14, 60, 176));

    fader.setBounds (0, 0, 60, 60);
    EXPECT_EQ (lnf.getSliderLayout (fader).sliderBounds.getHeight(), 0);

    juce::Slider plain (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    plain.setBounds (0, 0, 200, 16);
    // For an ordinary slider the expected radius is 8 and the layout fills the component.
    EXPECT_EQ (lnf.getSliderThumbRadius (plain), 8);
    EXPECT_EQ (lnf.getSliderLayout (plain).sliderBounds, juce::Rectangle<int> (0, 0, 200, 16));
}

TEST (CalloutLookAndFeel, IsSharedWhileHeldAndRenewedAfterwards)
{
    {
        // Both pointers share one instance (reference count 2), and it derives from OmbGlobalLNF.
        juce::SharedResourcePointer<TransparentCalloutLookAndFeel> editorA, editorB;
        EXPECT_EQ (&*editorA, &*editorB);
        EXPECT_EQ (editorA.getReferenceCount(), 2);
        EXPECT_NE (dynamic_cast<OmbGlobalLNF*> (&*editorA), nullptr);
    }
    // Once the earlier holders are gone, a new pointer starts a fresh instance with a count of 1.
    juce::SharedResourcePointer<TransparentCalloutLookAndFeel> later;
    EXPECT_EQ (later.getReferenceCount(), 1);  // a fresh instance once the earlier holders are gone
}
} // namespace
