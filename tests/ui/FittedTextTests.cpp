/*
 * Checks drawFittedLine and layOutFittedLine. Text that fits must draw exactly as drawText draws
 * it. Wider text must keep every glyph within the width: first by squashing, then by shrinking the
 * font once squashing reaches its limit. The fader and the white small knob are then rendered to
 * show that whole values appear and that knob text stays within its margin. The fixture holds
 * ScopedEmbeddedFontDefaults so default fonts resolve to the embedded faces for each test.
 */
#include "ui/controls/EmbeddedFonts.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/IOVerticalSlider.h"
#include "ui/controls/InteractiveSlider.h"
#include "ui/controls/OmbGlobalLNF.h"
#include "ui/controls/OmbrixWhiteSmallKnobVectorLNF.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using widget_tests::mouseAt;
using widget_tests::render;
using widget_tests::samePixels;
using widget_tests::SyntheticClock;

// The image spans from the origin to the box's far corner, so the whole box is drawable.
juce::Image drawnText (const juce::String& text, const juce::Font& font, juce::Rectangle<int> box, bool fitted)
{
    juce::Image image (juce::Image::ARGB, box.getRight(), box.getBottom(), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    if (fitted)
    {
        Ombrix::ui::drawFittedLine (g, text, font, box, juce::Justification::centred);
    }
    else
    {
        g.setFont (font);
        // The false stops drawText from adding an ellipsis, so the unfitted reference is the plain
        // centred drawing.
        g.drawText (text, box, juce::Justification::centred, false);
    }
    return image;
}

struct FittedTextFixture : ::testing::Test
{
    ScopedEmbeddedFontDefaults fontDefaults;
};

TEST_F (FittedTextFixture, ATextThatFitsIsDrawnExactlyAsDrawTextDrawsIt)
{
    for (auto* text : { "IN", "OUT", "0.00 dB", "5.00 dB" })
        EXPECT_TRUE (samePixels (drawnText (text, makeMediumFont (18.0f), { 0, 0, 60, 60 }, true),
                                 drawnText (text, makeMediumFont (18.0f), { 0, 0, 60, 60 }, false)))
            << text;
}

struct FitCase
{
    const char* text;
    float fontHeight, maxWidth;
    bool keepsTheFontHeight; // false: squashing to the minimum is not enough, the font gets smaller
};

class FittedLine : public ::testing::TestWithParam<FitCase> {};

TEST_P (FittedLine, KeepsEveryGlyphWithinTheWidth)
{
    const ScopedEmbeddedFontDefaults fontDefaults;
    const auto& c = GetParam();
    // The glyph count must equal the character count, so nothing is dropped. The width may exceed
    // the limit by no more than 0.01 px.
    const auto glyphs = Ombrix::ui::layOutFittedLine (c.text, makeMediumFont (c.fontHeight), c.maxWidth);

    EXPECT_EQ (glyphs.getNumGlyphs(), juce::String (c.text).length()) << c.text;
    EXPECT_LE (glyphs.getBoundingBox (0, -1, true).getWidth(), c.maxWidth + 0.01f) << c.text;

    // A kept height must match the font height to within 0.01 px. A shrunk one must be at least
    // 0.5 px shorter.
    const auto height = glyphs.getBoundingBox (0, -1, true).getHeight();
    if (c.keepsTheFontHeight)
        EXPECT_NEAR (height, makeMediumFont (c.fontHeight).getHeight(), 0.01f) << c.text;
    else
        EXPECT_LT (height, makeMediumFont (c.fontHeight).getHeight() - 0.5f) << c.text;
}

// The widest texts of the faders (60 px box, 18 px) and of the small knobs' read-outs (64 px,
// 16 px); the last cases need more than the minimum squash.
INSTANTIATE_TEST_SUITE_P (WidestValues, FittedLine, ::testing::Values (
    FitCase { "-24.44 dB", 18.0f, 60.0f, true },
    FitCase { "-30.00 dB", 18.0f, 60.0f, true },
    FitCase { "-21.82 dB", 18.0f, 60.0f, true },
    FitCase { "12.50 dB", 18.0f, 60.0f, true },
    FitCase { "20000 Hz", 16.0f, 64.0f, true },
    FitCase { "20000 Hz", 16.0f, 40.0f, false },
    FitCase { "-24.44 dB", 18.0f, 30.0f, false }));

// The fader used to drop the glyphs that did not fit its box ("-21.82 d"): its picture must
// change when the unit's last letter goes.
TEST_F (FittedTextFixture, FaderShowsTheWholeWidestValues)
{
    SyntheticClock clock;
    IOVerticalSlider fader { "IN" };
    fader.setRange (-30.0, 30.0);
    fader.setThumbHeight (16);
    fader.setBounds (0, 0, 60, 266);
    fader.setValue (0.0);
    // Pressing on the thumb puts the fader into its dragging state, which shows the value text
    // instead of the label.
    fader.mouseDown (mouseAt (fader, { 30.0f, fader.getThumbCentreY() }));

    // showing swaps in a fixed text and renders the fader. Images that differ when the last
    // character is removed prove that the last glyph was actually drawn.
    const auto showing = [&] (const juce::String& text) {
        fader.textFromValueFunction = [text] (double) { return text; };
        return render (fader);
    };

    for (juce::String text : { "-24.44 dB", "-30.00 dB", "-21.82 dB", "12.50 dB" })
        EXPECT_FALSE (samePixels (showing (text), showing (text.dropLastCharacters (1)))) << text;
}

// The small knobs' own value text keeps off the rim of their 64 px disc.
TEST_F (FittedTextFixture, SmallKnobTextStaysInsideItsDisc)
{
    InteractiveSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, 10.0);
    knob.setValue (5.0); // the position dot at the top, clear of the text
    knob.getProperties().set ("knob_type", "white");
    knob.setValueFontHeight (16.0f);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
    knob.setLookAndFeel (&OmbrixWhiteSmallKnobVectorLNF::getInstance());
    knob.setBounds (0, 0, 64, 64);
    knob.textFromValueFunction = [] (double) { return juce::String ("20000 Hz"); };

    const auto image = render (knob);
    // Only rows 24..39, the band the value text sits in, are scanned. Dark, mostly opaque pixels
    // are taken as the black text rather than the light disc.
    int left = image.getWidth(), right = -1;
    for (int y = 24; y < 40; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f && image.getPixelAt (x, y).getAlpha() > 128)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }

    // The margin is a fraction of the 64 px width. The extra pixel of slack on each side allows
    // for antialiased edges, and right + 1 is the right edge of the rightmost pixel.
    const auto margin = InteractiveSlider::valueTextMargin * 64.0f;
    ASSERT_GE (right, left) << "no text drawn";
    EXPECT_GE ((float) left, margin - 1.0f);
    EXPECT_LE ((float) right + 1.0f, 64.0f - margin + 1.0f);

    // The look and feel is a shared singleton, so it is detached before the knob is destroyed.
    knob.setLookAndFeel (nullptr);
}
} // namespace
