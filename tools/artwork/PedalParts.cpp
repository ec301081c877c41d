// The knob, foot-switch and LED images. All are painted at twice their size in the editor so
// they stay sharp on high-density screens; the editor scales them into their bounds.
#include "Artwork.h"
#include "Surface.h"

namespace artwork
{
namespace
{
constexpr float scale = 2.0f;

struct KnobColours
{
    juce::Colour skirtLight, skirtDark, knurlLight, knurlDark, capCentre, capEdge, rim, pointer;
};

// Light falls from above in the background, but a knob image turns with its value, so the
// knob is lit symmetrically: radial shading only, nothing that would rotate visibly.
juce::Image paintKnob (const KnobColours& c)
{
    const auto size = juce::roundToInt (80 * scale);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const juce::Point<float> centre (size * 0.5f, size * 0.5f);
    const auto body = knobBodyRadius * scale, cap = knobCapRadius * scale;

    drawSoftShadow (g, makeCircle (centre, body), juce::Colours::black.withAlpha (0.6f), 7.0f * scale / 2.0f,
                    {}, image.getBounds());

    const auto skirt = makeCircle (centre, body);
    g.setGradientFill (juce::ColourGradient (c.skirtLight, centre.x, centre.y, c.skirtDark, centre.x, centre.y + body, true));
    g.fillPath (skirt);

    // Knurling: fine ridges around the skirt.
    constexpr int ridges = 60;
    for (int i = 0; i < ridges; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        const auto inner = centre.getPointOnCircumference (cap + 2.0f * scale, angle);
        const auto outer = centre.getPointOnCircumference (body - 0.8f * scale, angle);
        g.setColour ((i % 2 == 0) ? c.knurlLight : c.knurlDark);
        g.drawLine ({ inner, outer }, 1.3f * scale);
    }
    g.setColour (c.rim);
    g.strokePath (skirt, juce::PathStrokeType (0.8f * scale));

    // The cap: a slightly domed top with a bright rim where it meets the skirt.
    const auto capPath = makeCircle (centre, cap);
    drawSoftShadow (g, capPath, juce::Colours::black.withAlpha (0.55f), 2.5f * scale, {}, image.getBounds());
    g.setGradientFill (juce::ColourGradient (c.capCentre, centre.x, centre.y, c.capEdge, centre.x, centre.y + cap, true));
    g.fillPath (capPath);
    g.setColour (c.rim.withMultipliedAlpha (0.9f));
    g.strokePath (capPath, juce::PathStrokeType (0.7f * scale));

    // Pointer at twelve o'clock, on the skirt, clear of the value text printed over the cap.
    juce::Path pointer;
    pointer.startNewSubPath (centre.x, centre.y - cap + 1.0f * scale);
    pointer.lineTo (centre.x, centre.y - body + 2.5f * scale);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (pointer, juce::PathStrokeType (4.6f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (c.pointer);
    g.strokePath (pointer, juce::PathStrokeType (2.8f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

juce::Path makeHexagon (juce::Point<float> centre, float radius)
{
    juce::Path hex;
    hex.addPolygon (centre, 6, radius, juce::MathConstants<float>::pi / 6.0f);
    return hex;
}
} // namespace

juce::Image paintPedalKnob()
{
    return paintKnob ({ juce::Colour (0xff2e2e30), juce::Colour (0xff0b0b0c),
                        juce::Colour (0xff2c2c2f), juce::Colour (0xff060607),
                        juce::Colour (0xff262628), juce::Colour (0xff141415),
                        juce::Colours::white.withAlpha (0.16f), palette::cream });
}

juce::Image paintWhiteKnob()
{
    return paintKnob ({ juce::Colour (0xfffbfaf6), juce::Colour (0xffc9c7c0),
                        juce::Colour (0xffffffff), juce::Colour (0xffd8d6cf),
                        juce::Colour (0xffffffff), juce::Colour (0xffe9e7e0),
                        juce::Colours::black.withAlpha (0.18f), palette::ink });
}

juce::Image paintPressedFootSwitch()
{
    const auto size = juce::roundToInt (48 * scale);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const juce::Point<float> centre (size * 0.5f, size * 0.5f);

    // Same nut as the printed switch, so the image lines up with it; the cap sits lower in the
    // nut, a little smaller and darker, with its highlight pushed down.
    const auto nut = makeHexagon (centre, footSwitchNutRadius * scale);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9b9bd), centre.x, centre.y - 22.0f * scale,
                                             juce::Colour (0xff505055), centre.x, centre.y + 22.0f * scale, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (nut, juce::PathStrokeType (0.8f * scale));

    const auto well = makeCircle (centre, (footSwitchCapRadius + 2.0f) * scale);
    g.setColour (juce::Colour (0xff1a1a1c));
    g.fillPath (well);
    drawInnerShadow (g, well, juce::Colours::black.withAlpha (0.9f), 3.0f * scale, { 0.0f, 2.0f * scale });

    const auto capCentre = centre.translated (0.0f, 1.0f * scale);
    const auto capRadius = (footSwitchCapRadius - 1.0f) * scale;
    paintMetalDisc (g, capCentre, capRadius, juce::Colour (0xff7d7d82));
    drawInnerShadow (g, makeCircle (capCentre, capRadius), juce::Colours::black.withAlpha (0.6f), 3.0f * scale,
                     { 0.0f, 2.5f * scale });
    return image;
}

juce::Image paintLitLed()
{
    const auto size = juce::roundToInt (64 * scale);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const juce::Point<float> centre (size * 0.5f, size * 0.5f);
    const juce::Colour glow (0xffff2b4a);

    juce::ColourGradient halo (glow.withAlpha (0.55f), centre.x, centre.y, glow.withAlpha (0.0f), centre.x,
                               centre.y + 31.0f * scale, true);
    halo.addColour (0.25, glow.withAlpha (0.32f));
    halo.addColour (0.6, glow.withAlpha (0.08f));
    g.setGradientFill (halo);
    g.fillEllipse (image.getBounds().toFloat());

    const auto lens = makeCircle (centre, ledLensRadius * scale);
    juce::ColourGradient hot (juce::Colour (0xfffff1f3), centre.x, centre.y, juce::Colour (0xffd0102e), centre.x,
                              centre.y + ledLensRadius * scale, true);
    hot.addColour (0.35, juce::Colour (0xffff5a72));
    g.setGradientFill (hot);
    g.fillPath (lens);

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillEllipse (juce::Rectangle<float> (3.0f * scale, 2.0f * scale)
                       .withCentre (centre.translated (-1.8f * scale, -2.6f * scale)));
    return image;
}
} // namespace artwork
