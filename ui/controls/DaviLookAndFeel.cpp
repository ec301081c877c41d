/*
 * Draws rotary sliders by turning a knob bitmap about its centre and fitting it to the slider
 * bounds, and maps every font request onto one of the embedded typefaces. The image constructor
 * preloads those typefaces, and the default constructor delegates to it, so font lookups during
 * painting find them already parsed.
 */
#include "ui/controls/DaviLookAndFeel.h"

#include "ui/controls/EmbeddedFonts.h"

#include <BinaryData.h>

// The image cache keys the decoded knob by the address of the embedded data, so reopening the
// editor reuses it.
DaviLookAndFeel::DaviLookAndFeel()
    : DaviLookAndFeel (juce::ImageCache::getFromMemory (BinaryData::VUR_PEDALS_OD_KNOB_png,
                                                        BinaryData::VUR_PEDALS_OD_KNOB_pngSize))
{
}

DaviLookAndFeel::DaviLookAndFeel (juce::Image knobImageToUse)
    : knobImage (std::move (knobImageToUse))
{
    preloadEmbeddedTypefaces();
}

juce::Typeface::Ptr DaviLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    preloadEmbeddedTypefaces();
    if (auto typeface = findEmbeddedTypeface (font))
        return typeface;
    return getMontserratMediumTypeface();
}

// The image is rotated about its own centre, then scaled by the smaller of the two fit ratios,
// then centred in the box. Example: a 200x100 image in a 100x100 box gives scale 0.5 and a 100x50
// image placed at x, y + 25.
juce::AffineTransform DaviLookAndFeel::getKnobTransform (const juce::Image& image, int x, int y, int width, int height,
                                                         float angle) noexcept
{
    const auto imageWidth = (float) image.getWidth();
    const auto imageHeight = (float) image.getHeight();
    const auto scale = juce::jmin ((float) height / imageHeight, (float) width / imageWidth);

    return juce::AffineTransform::rotation (angle, imageWidth * 0.5f, imageHeight * 0.5f)
        .scaled (scale)
        .translated ((float) x + ((float) width - scale * imageWidth) * 0.5f,
                     (float) y + ((float) height - scale * imageHeight) * 0.5f);
}

void DaviLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A null or zero-sized image would put a zero divisor into the fit scale, so such images get
    // the framework's knob instead.
    if (! knobImage.isValid() || knobImage.getWidth() == 0 || knobImage.getHeight() == 0)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (knobImage, getKnobTransform (knobImage, x, y, width, height, angle));
}
