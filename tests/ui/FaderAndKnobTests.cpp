/*
 * Covers stripNegativeZero, the IOVerticalSlider fader and the InteractiveSlider knob. For the
 * fader it checks geometry, hit testing, click and shift-drag behaviour, and the timed read-out
 * that moves from value to label. For the knob it checks drag sensitivity, value-font choice and
 * double-click reset. FaderFixture builds a 60×266 fader with a 16 px thumb and a 0..1 range, then
 * drives it with synthesised mouse events at x = 30. press records its y so that later drag and
 * release events can report it as the mouse-down position.
 */
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/ValueText.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using widget_tests::leftWith;
using widget_tests::mouseAt;
using widget_tests::SyntheticClock;

TEST (StripNegativeZero, DropsTheSignOnlyFromANegativeZero)
{
    // Only a minus followed by an all-zero number loses its sign. Trailing units and comma
    // decimals are allowed ("-0.00 dB", "-0,0"). "-0.001" keeps its sign because a non-zero digit
    // follows, "-.0" and "- 0" keep it because no digit follows the minus directly, and "", "-"
    // and "-5" are unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "-0.00 dB", "0.00 dB" }, { "-0,0", "0,0" }, { "-0", "0" }, { "-00.0%", "00.0%" },
        { "-0.01", "-0.01" }, { "-.0", "-.0" }, { "- 0", "- 0" }, { "-5", "-5" }, { "-", "-" },
        { "0.00 dB", "0.00 dB" }, { "-0.001", "-0.001" }, { "", "" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (stripNegativeZero (input), juce::String (expected)) << input;
}

struct FaderFixture : ::testing::Test
{
    FaderFixture()
    {
        fader.setRange (0.0, 1.0);
        fader.setThumbHeight (16);
        fader.setBounds (0, 0, 60, 266);
        fader.setVisible (true);
        // Values near zero are formatted as "-0.00 dB" so that the read-out test can see the sign
        // being dropped.
        fader.textFromValueFunction = [] (double v) { return v < 0.001 ? juce::String ("-0.00 dB") : juce::String (v, 2); };
    }

    void press (float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        pressY = y;
        fader.mouseDown (mouseAt (fader, { 30.0f, y }, mods));
    }

    void dragTo (float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The final point is the original mouse-down position, which is what the fader measures
        // drag travel from.
        fader.mouseDrag (mouseAt (fader, { 30.0f, y }, mods, juce::Point<float> { 30.0f, pressY }));
    }

    // Released at the press position with no buttons held.
    void release() { fader.mouseUp (mouseAt (fader, { 30.0f, pressY }, juce::ModifierKeys())); }

    // Declared before fader, so it is constructed before and destroyed after it. The read-out test
    // takes clock.now as the release time.
    SyntheticClock clock;
    IOVerticalSlider fader { "IN" };
    float pressY = 0.0f;
};

TEST_F (FaderFixture, ThumbSpansTheTrackAndTheLabelAreaIgnoresTheMouse)
{
    // top 14 is the thumb radius, and the track runs 176 px. So value 0 puts the thumb centre at
    // 14 + 176 = 190 and value 1 puts it at 14. Clicks at y ≥ 204 fall in the label area below the
    // track and miss, as does x = 60, which is outside the 60 px width.
    const auto geometry = fader.getGeometry();
    EXPECT_EQ (geometry.top, 14);
    EXPECT_EQ (geometry.trackLength, 176);

    fader.setValue (0.0);
    EXPECT_FLOAT_EQ (fader.getThumbCentreY(), 190.0f);
    fader.setValue (1.0);
    EXPECT_FLOAT_EQ (fader.getThumbCentreY(), 14.0f);

    EXPECT_TRUE (fader.hitTest (0, 0));
    EXPECT_TRUE (fader.hitTest (59, 203));
    EXPECT_FALSE (fader.hitTest (30, 204));
    EXPECT_FALSE (fader.hitTest (60, 100));

    // A 16 px-tall fader has no room for a track, and its lengths are expected to stop at 0 rather
    // than go negative.
    const auto tiny = IOVerticalSlider::computeGeometry (60, 16);
    EXPECT_EQ (tiny.usable, 0);
    EXPECT_EQ (tiny.trackLength, 0);
}

TEST_F (FaderFixture, PlainClickJumpsToTheMouseAndShiftDragTakes4000Pixels)
{
    // A plain press jumps the value to the mouse: y 190 gives 0 and y 14 gives 1.
    press (190.0f);
    EXPECT_NEAR (fader.getValue(), 0.0, 1.0e-9);
    dragTo (14.0f);
    EXPECT_NEAR (fader.getValue(), 1.0, 1.0e-9);
    release();

    fader.setValue (0.5);
    // A shift press does not jump. A 400 px drag then adds 0.1, so covering the whole 0..1 range
    // takes 4000 px.
    press (100.0f, leftWith (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (fader.getValue(), 0.5, 1.0e-9);
    dragTo (100.0f - 400.0f, leftWith (juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (fader.getValue(), 0.6, 1.0e-9);
    release();
    EXPECT_TRUE (fader.getSliderSnapsToMousePosition());
}

TEST_F (FaderFixture, ReadoutHoldsFadesToTheLabelAndAPressShowsTheValueAtOnce)
{
    fader.setValue (0.0);
    press (190.0f);
    EXPECT_EQ (fader.getDisplayedText(), "0.00 dB");  // a negative zero loses its sign
    release();
    const auto releasedAt = clock.now;

    struct Step { juce::uint32 at; IOVerticalSlider::ReadoutState state; bool showingValue; float alpha; };
    using S = IOVerticalSlider::ReadoutState;
    // Timeline after release: the value holds for 1500 ms and fades out over 250 ms (at 1625,
    // 125/250 elapsed gives alpha 0.5). The label then replaces it at alpha 0 at 1750, fades in to
    // full by 2000, and the read-out stays idle from then on.
    const Step steps[] = {
        { 1499, S::holding, true, 1.0f },
        { 1500, S::fadingValueOut, true, 1.0f },
        { 1625, S::fadingValueOut, true, 0.5f },
        { 1750, S::fadingLabelIn, false, 0.0f },
        { 1875, S::fadingLabelIn, false, 0.5f },
        { 2000, S::idle, false, 1.0f },
        { 9000, S::idle, false, 1.0f },
    };
    for (const auto& step : steps)
    {
        fader.tick (releasedAt + step.at);
        EXPECT_EQ (fader.getReadoutState(), step.state) << step.at;
        EXPECT_EQ (fader.isShowingValue(), step.showingValue) << step.at;
        EXPECT_NEAR (fader.getTextAlpha(), step.alpha, 1.0e-6f) << step.at;
    }
    EXPECT_EQ (fader.getDisplayedText(), "IN");

    release();
    // 1600 ms later the read-out is part-way through the value fade-out, and a new press must
    // cancel that fade at once.
    fader.tick (clock.now + 1600);
    ASSERT_EQ (fader.getReadoutState(), S::fadingValueOut);
    press (100.0f);
    EXPECT_EQ (fader.getReadoutState(), S::dragging);
    EXPECT_TRUE (fader.isShowingValue());
    EXPECT_FLOAT_EQ (fader.getTextAlpha(), 1.0f);
}

struct KnobDragCase
{
    int modifiers;
    // travelUp is positive upward, which is why it is negated into screen y when the drag point is
    // built.
    float travelUp, travelRight;
    double expected;
};

class KnobDrag : public ::testing::TestWithParam<KnobDragCase> {};

TEST_P (KnobDrag, CoversTheRangeIn500PixelsOr4000WithShift)
{
    const auto& c = GetParam();
    InteractiveSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, 1.0);
    knob.setBounds (0, 0, 80, 80);
    knob.setVisible (true);

    const auto mods = leftWith (c.modifiers);
    const juce::Point<float> start { 40.0f, 40.0f };
    knob.mouseDown (mouseAt (knob, start, mods));
    knob.mouseDrag (mouseAt (knob, start + juce::Point<float> { c.travelRight, -c.travelUp }, mods, start));
    EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-9);
}

// 500 px covers the range, and with shift it takes 4000 px (500 px gives 0.125). The 100 up + 150
// right case giving 0.5 shows that vertical and horizontal travel add together: 250 px is half of
// 500.
INSTANTIATE_TEST_SUITE_P (Sensitivities, KnobDrag, ::testing::Values (
    KnobDragCase { 0, 500.0f, 0.0f, 1.0 },
    KnobDragCase { 0, 250.0f, 0.0f, 0.5 },
    KnobDragCase { 0, 100.0f, 150.0f, 0.5 },
    KnobDragCase { juce::ModifierKeys::shiftModifier, 500.0f, 0.0f, 0.125 },
    KnobDragCase { juce::ModifierKeys::shiftModifier, 4000.0f, 0.0f, 1.0 }));

TEST (InteractiveSlider, KnobTypePicksTheValueFont)
{
    InteractiveSlider knob;
    knob.setValueFontHeight (16.0f);
    const auto medium = getMontserratMediumTypeface().get();
    const auto jost = getJostBlackTypeface().get();

    // "black" and "white" knobs use Montserrat Medium, while "od" and a knob with no knob_type
    // property use Jost Black. Every case keeps the 16 px height.
    const std::pair<const char*, juce::Typeface*> cases[] = { { "black", medium }, { "white", medium }, { "od", jost }, { nullptr, jost } };
    for (const auto& [knobType, expected] : cases)
    {
        if (knobType != nullptr)
            knob.getProperties().set ("knob_type", knobType);
        else
            knob.getProperties().remove ("knob_type");
        EXPECT_EQ (knob.getValueFont().getTypefacePtr().get(), expected) << (knobType ? knobType : "none");
        EXPECT_FLOAT_EQ (knob.getValueFont().getHeight(), 16.0f);
    }
}

TEST (InteractiveSlider, DoubleClickReturnsToItsDefaultOnlyWhenEnabled)
{
    InteractiveSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, 10.0);
    knob.setDoubleClickReturnValue (true, 3.0);
    knob.setValue (7.0);

    // A disabled knob must ignore the double-click and keep 7.0. Once enabled, the same click
    // resets it to 3.0.
    knob.setEnabled (false);
    knob.mouseDoubleClick (mouseAt (knob, { 1, 1 }));
    EXPECT_EQ (knob.getValue(), 7.0);

    knob.setEnabled (true);
    knob.mouseDoubleClick (mouseAt (knob, { 1, 1 }));
    EXPECT_EQ (knob.getValue(), 3.0);
}
} // namespace
