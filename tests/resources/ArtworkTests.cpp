// The embedded artwork: every image decodes at its expected size, the knob's pointer stands at
// twelve o'clock on a transparent ground, and a review picture shows the printed background with
// the knob, LED and pressed switch placed where the editor puts them.
#include "resources/ResourceTable.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
juce::Image decode (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// The pedal knob's look-and-feel fits the image into the knob's bounds, keeping its aspect
// ratio, and turns it about its centre by the knob's angle.
void drawKnob (juce::Graphics& g, const juce::Image& knob, juce::Rectangle<int> bounds, float proportion)
{
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    const auto angle = start + proportion * (end - start);
    const auto iw = (float) knob.getWidth(), ih = (float) knob.getHeight();
    const auto s = std::min ((float) bounds.getHeight() / ih, (float) bounds.getWidth() / iw);
    const auto transform = juce::AffineTransform::rotation (angle, iw * 0.5f, ih * 0.5f)
                               .scaled (s)
                               .translated ((float) bounds.getX() + ((float) bounds.getWidth() - s * iw) * 0.5f,
                                            (float) bounds.getY() + ((float) bounds.getHeight() - s * ih) * 0.5f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (knob, transform);
}
} // namespace

TEST (Artwork, ImagesDecodeAtTheirSizes)
{
    struct Expected { const void* data; int size; int width, height; };
    const Expected images[] = {
        { BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize, 512, 528 },
        { BinaryData::VUR_PEDALS_OD_KNOB_png, BinaryData::VUR_PEDALS_OD_KNOB_pngSize, 160, 160 },
        { BinaryData::PEDALS_WHITE_KNOB_png, BinaryData::PEDALS_WHITE_KNOB_pngSize, 160, 160 },
        { BinaryData::VUR_PEDALS_CMP_TOGGLE_png, BinaryData::VUR_PEDALS_CMP_TOGGLE_pngSize, 96, 96 },
        { BinaryData::ELE_PEDALS_OD_LED_png, BinaryData::ELE_PEDALS_OD_LED_pngSize, 128, 128 },
        { BinaryData::PEDALS_Grid_png, BinaryData::PEDALS_Grid_pngSize, 1024, 1056 },
    };

    for (const auto& expected : images)
    {
        const auto image = decode (expected.data, expected.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
    }
}

TEST (Artwork, KnobIsDarkWithItsPointerAtTwelveOnATransparentGround)
{
    const auto knob = decode (BinaryData::VUR_PEDALS_OD_KNOB_png, BinaryData::VUR_PEDALS_OD_KNOB_pngSize);
    ASSERT_TRUE (knob.isValid());

    const auto centre = knob.getWidth() / 2;
    const auto pointerY = centre - (int) (knob.getHeight() * 0.33f); // on the skirt, above the cap

    EXPECT_EQ (knob.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (knob.getPixelAt (knob.getWidth() - 1, knob.getHeight() - 1).getAlpha(), 0);
    EXPECT_GT (knob.getPixelAt (centre, pointerY).getBrightness(), 0.8f);
    EXPECT_LT (knob.getPixelAt (centre, knob.getHeight() - 1 - pointerY).getBrightness(), 0.3f); // six o'clock
    EXPECT_LT (knob.getPixelAt (centre, centre).getBrightness(), 0.25f);
    EXPECT_EQ (knob.getPixelAt (centre, centre).getAlpha(), 255);
}

TEST (Artwork, WritesAReviewPictureOfThePedal)
{
    auto picture = decode (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize).convertedToFormat (juce::Image::ARGB);
    const auto knob = decode (BinaryData::VUR_PEDALS_OD_KNOB_png, BinaryData::VUR_PEDALS_OD_KNOB_pngSize);
    const auto led = decode (BinaryData::ELE_PEDALS_OD_LED_png, BinaryData::ELE_PEDALS_OD_LED_pngSize);
    ASSERT_TRUE (picture.isValid() && knob.isValid() && led.isValid());
    const auto jost = juce::Typeface::createSystemTypefaceFor (BinaryData::JostBlack_ttf, (size_t) BinaryData::JostBlack_ttfSize);

    {
        juce::Graphics g (picture);

        // The three pedal knobs at their places: sensitivity at its minimum, output centred,
        // the amount at its maximum, so the three turning positions are seen at once, each
        // with the value text the knob prints over its cap.
        const std::tuple<juce::Rectangle<int>, float, const char*> knobs[] = {
            { { 150, 112, 80, 80 }, 0.0f, "0.00" },
            { { 277, 112, 80, 80 }, 0.5f, "0.00" },
            { { 215, 192, 80, 80 }, 1.0f, "100.00" },
        };
        for (const auto& [bounds, proportion, text] : knobs)
        {
            drawKnob (g, knob, bounds, proportion);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (jost).withHeight (18.0f));
            g.drawText (text, bounds, juce::Justification::centred, false);
        }

        g.drawImage (led, juce::Rectangle<float> (224.0f, 288.0f, 64.0f, 64.0f), juce::RectanglePlacement::centred);

        // Stand-ins for the children that draw themselves: meter wells, fader thumbs at 0 dB and
        // the preset bar's plates.
        for (const auto meterX : { 64.0f, 440.0f })
        {
            g.setColour (juce::Colour (0xff2d2d2d));
            g.fillRoundedRectangle ({ meterX, 176.0f, 8.0f, 176.0f }, 3.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<float> (24.0f, 24.0f).withCentre ({ meterX + 4.0f, 264.0f }));
        }
        g.setColour (juce::Colour (0xff383838));
        g.fillRoundedRectangle ({ 134.0f, 15.0f, 244.0f, 34.0f }, 12.0f);
        g.fillRoundedRectangle ({ 386.0f, 15.0f, 68.0f, 34.0f }, 12.0f);
        g.fillRoundedRectangle ({ 462.0f, 15.0f, 34.0f, 34.0f }, 12.0f);
    }

    const auto folder = juce::File (KLOMPAR_TEST_OUTPUT_DIR);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("artwork-review.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}
