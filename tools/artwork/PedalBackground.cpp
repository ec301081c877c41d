// The editor's background: a dark desk with the top bar, two fader rails and the pedal itself.
// Everything that the editor's children draw over is only prepared here (beds, skirts, bezels);
// the children bring their own faces.
#include "Artwork.h"
#include "EditorLayout.h"
#include "Surface.h"

namespace artwork
{
namespace
{
using namespace layout;

// The pedal body in editor pixels runs from x 114 to 398 and y 76 to 514. It is centred on the 512
// px editor (114 + 284 / 2 = 256) and ends 14 px above the bottom.
const juce::Rectangle<float> enclosure { 114.0f, 76.0f, 284.0f, 438.0f };
constexpr float enclosureCorner = 22.0f;
const juce::Colour enclosureTop { 0xffcf68a3 }, enclosureBottom { 0xff973c71 };
const juce::Colour silkscreen = palette::cream;

// Float centre of a layout rectangle; for the 80 px sensitivity knob at (150, 112), it is (190,
// 152).
juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.toFloat().getCentre(); }

// Tracking is applied as extra kerning, a multiple of the font height added between characters.
// With no ellipsis, text wider than the area is not shortened.
void drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Font font, float tracking,
                     juce::Rectangle<float> area, juce::Justification justification)
{
    g.setFont (font.withExtraKerningFactor (tracking));
    g.drawText (text, area, justification, false);
}

// Lays the base under everything else: a dark top-to-bottom gradient over the whole editor, a
// faint radial pool, then grain.
void paintDesk (juce::Graphics& g)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) editorWidth, (float) editorHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202021), 0.0f, 0.0f,
                                             juce::Colour (0xff111112), 0.0f, (float) editorHeight, false));
    g.fillRect (bounds);

    // A wide, soft pool of light on the desk behind the pedal.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 256.0f, 260.0f,
                                             juce::Colours::white.withAlpha (0.0f), 256.0f, 560.0f, true));
    // The pool is radial, 5% white at (256, 260) fading to nothing 300 px away. The middle of the
    // bottom edge, 268 px away, stays faintly lit, while the corners, about 365 px away, reach
    // full fade.
    g.fillRect (bounds);

    juce::Path all;
    all.addRectangle (bounds);
    addGrain (g, all, 0.035f, 1);
}

// The 64 px bar is shaded top to bottom, then closed by a dark line on its last pixel row and a
// faint light line on the first row below it, at y 64.
void paintTopBar (juce::Graphics& g, const Typefaces& type)
{
    const auto bar = juce::Rectangle<float> (0.0f, 0.0f, (float) editorWidth, (float) topBarHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff19191a), 0.0f, 0.0f,
                                             juce::Colour (0xff141415), 0.0f, bar.getBottom(), false));
    g.fillRect (bar);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (bar.withTop (bar.getBottom() - 1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (bar.withY (bar.getBottom()).withHeight (1.0f));

    // Recessed beds under the preset-bar pills, so the buttons read as set into the bar.
    for (auto pill : { presetPill, slotPill, panelButton })
    {
        // Each bed is 2 px larger on every side, with its corner radius grown by the same 2 px so
        // the curve stays concentric with the pill. The highlight ring sits 0.5 px further out and
        // 0.5 px lower.
        const auto bed = makeRoundedRectangle (pill.toFloat().expanded (2.0f), barCornerRadius + 2.0f);
        g.setColour (juce::Colour (0xff0c0c0d));
        g.fillPath (bed);
        drawInnerShadow (g, bed, juce::Colours::black, 3.0f, { 0.0f, 1.5f });
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.strokePath (makeRoundedRectangle (pill.toFloat().expanded (2.5f).translated (0.0f, 0.5f), barCornerRadius + 2.5f),
                      juce::PathStrokeType (0.8f));
    }

    // The maker's mark, centred in the logo's hit area.
    const auto logo = logoHitArea.toFloat();
    // For the logo area at (16, 0, 128, 64), the mark's centre is (30, 32) and the name runs from
    // x 44 to 140, right of the 15 px ring.
    const juce::Point<float> mark (logo.getX() + 14.0f, logo.getCentreY());
    g.setColour (palette::pink);
    g.drawEllipse (juce::Rectangle<float> (15.0f, 15.0f).withCentre (mark), 2.4f);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (mark));
    g.setColour (palette::cream);
    drawSpacedText (g, "OMBRIX", type.bold (17.0f), 0.22f, logo.withTrimmedLeft (28.0f).withTrimmedRight (4.0f),
                    juce::Justification::centredLeft);
}

// The rail is the fader's width less 3 px on each side, running from 26 px above the meter to 68
// px below it. For the input fader, that is x 41 to 95 and y 150 to 420.
void paintFaderRail (juce::Graphics& g, const Typefaces& type, juce::Rectangle<int> fader, juce::Rectangle<int> meter)
{
    const auto rail = juce::Rectangle<float> ((float) fader.getX() + 3.0f, (float) meter.getY() - 26.0f,
                                              (float) fader.getWidth() - 6.0f, (float) meter.getHeight() + 94.0f);
    const auto railPath = makeRoundedRectangle (rail, 16.0f);
    drawSoftShadow (g, railPath, juce::Colours::black.withAlpha (0.7f), 10.0f, { 0.0f, 5.0f },
                    rail.toNearestInt().expanded (24));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff29292b), 0.0f, rail.getY(),
                                             juce::Colour (0xff1d1d1e), 0.0f, rail.getBottom(), false));
    g.fillPath (railPath);
    addGrain (g, railPath, 0.03f, fader.getX());
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), 0.0f, rail.getY(),
                                             juce::Colours::white.withAlpha (0.02f), 0.0f, rail.getBottom(), false));
    // The rim is stroked half a pixel inside the edge with the radius reduced to match, so the 1
    // px line stays within the rail. Its gradient makes the top brighter than the bottom.
    g.strokePath (makeRoundedRectangle (rail.reduced (0.5f), 15.5f), juce::PathStrokeType (1.0f));

    // The groove the meter sits in, exactly around the meter's well.
    const auto groove = makeRoundedRectangle (meter.toFloat().expanded (4.0f), 6.0f);
    // The groove is the meter expanded by 4 px; for the input meter, that is (60, 172, 16, 184).
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillPath (groove);
    drawInnerShadow (g, groove, juce::Colours::black, 3.0f, { 0.0f, 1.5f });
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.strokePath (makeRoundedRectangle (meter.toFloat().expanded (4.5f).translated (0.0f, 0.5f), 6.5f),
                  juce::PathStrokeType (0.8f));

    // dB scale every 10 dB; the thumb's centre runs from the meter's bottom (-30) to its top (+30).
    const auto centreX = meter.toFloat().getCentreX();
    // The 0.01 margin guards the last step, so +30 is included and seven ticks are drawn at -30,
    // -20 and so on up to +30.
    for (float db = faderMinimumDb; db <= faderMaximumDb + 0.01f; db += 10.0f)
    {
        const auto proportion = (db - faderMinimumDb) / (faderMaximumDb - faderMinimumDb);
        // For the input meter (y 176 to 352), 0 dB gives proportion 0.5 and y = 352 - 88 = 264,
        // the meter's middle.
        const auto y = (float) meter.getBottom() - proportion * (float) meter.getHeight();
        const auto unity = std::abs (db) < 0.01f;
        const auto length = unity ? 9.0f : 6.0f;
        g.setColour (unity ? palette::pink : juce::Colours::white.withAlpha (0.32f));
        // Ticks sit 21 px either side of the meter's centre, outside the groove. The left tick is
        // drawn leftwards, so both ticks start 21 px from the centre.
        g.fillRoundedRectangle ({ centreX - 21.0f - length, y - 0.75f, length, 1.5f }, 0.75f);
        g.fillRoundedRectangle ({ centreX + 21.0f, y - 0.75f, length, 1.5f }, 0.75f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.38f));
    g.setFont (type.medium (8.5f));
    // The label's row starts 5 px inside the rail's top edge, at y 155 to 167 for the input rail,
    // above the groove's top at 172.
    g.drawText ("+30", juce::Rectangle<float> (rail.getX(), rail.getY() + 5.0f, rail.getWidth(), 12.0f),
                juce::Justification::centred, false);
}

// A 5 px metal screw head with a cross slot: two 6.8 px lines through the centre, the second
// turned 90 degrees from the first. The angle lets each screw sit differently.
void paintScrew (juce::Graphics& g, juce::Point<float> centre, float angle)
{
    drawSoftShadow (g, makeCircle (centre, 5.0f), juce::Colours::black.withAlpha (0.55f), 2.0f, { 0.0f, 1.0f },
                    juce::Rectangle<int> (20, 20).withCentre (centre.toInt()));
    paintMetalDisc (g, centre, 5.0f, juce::Colour (0xff9a9aa0));
    g.setColour (juce::Colour (0xff2a2a2c));
    for (auto a : { angle, angle + juce::MathConstants<float>::halfPi })
        g.drawLine ({ centre.getPointOnCircumference (3.4f, a), centre.getPointOnCircumference (3.4f, a + juce::MathConstants<float>::pi) }, 1.2f);
}

// Prepares the enclosure around one knob: the scale, a darker seat and the legend. The knob's face
// is drawn over the middle by the editor's child.
void paintKnobSkirt (juce::Graphics& g, const Typefaces& type, juce::Rectangle<int> knob, const juce::String& label,
                     bool labelBelow)
{
    const auto centre = centreOf (knob);

    // A printed scale of eleven marks along the knob's travel, the ends a little longer.
    constexpr int marks = 11;
    for (int i = 0; i < marks; ++i)
    {
        // The framework arc runs from -0.8 pi to +0.8 pi, so marks are 0.16 pi apart and mark 5
        // lands at 0, which is twelve o'clock.
        const auto angle = rotaryStart + (rotaryEnd - rotaryStart) * (float) i / (float) (marks - 1);
        // Despite the name, the middle mark counts too: marks 0, 5 and 10 are drawn longer,
        // brighter and thicker.
        const auto end = (i == 0 || i == marks - 1 || i == marks / 2);
        // Marks start 3.5 px outside the 31 px body and reach 37.5 px, or 39.5 px for the three
        // long ones.
        const auto inner = centre.getPointOnCircumference (knobBodyRadius + 3.5f, angle);
        const auto outer = centre.getPointOnCircumference (knobBodyRadius + (end ? 8.5f : 6.5f), angle);
        g.setColour (silkscreen.withAlpha (end ? 0.95f : 0.75f));
        g.drawLine ({ inner, outer }, end ? 1.8f : 1.3f);
    }

    // A shallow ring pressed into the enclosure where the knob sits.
    const auto seat = makeCircle (centre, knobBodyRadius + 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillPath (seat);

    // Labels are 12 px tall and keep a 7 px gap from the body on either side. For a knob centred
    // at y 152, a label above it spans y 102 to 114.
    const auto labelArea = labelBelow
        ? juce::Rectangle<float> (centre.x - 50.0f, centre.y + knobBodyRadius + 7.0f, 100.0f, 12.0f)
        : juce::Rectangle<float> (centre.x - 50.0f, centre.y - knobBodyRadius - 19.0f, 100.0f, 12.0f);
    g.setColour (silkscreen);
    drawSpacedText (g, label, type.bold (10.0f), 0.18f, labelArea, juce::Justification::centred);
}

// The LED's surround at the layout centre (256, 320): a 10 px metal bezel, the unlit 6.5 px lens,
// and its legend.
void paintLedBezel (juce::Graphics& g, const Typefaces& type)
{
    const auto centre = centreOf (led);
    drawSoftShadow (g, makeCircle (centre, ledBezelRadius), juce::Colours::black.withAlpha (0.6f), 3.0f,
                    { 0.0f, 1.5f }, led.expanded (8));
    paintMetalDisc (g, centre, ledBezelRadius, juce::Colour (0xffa7a7ad));

    // The unlit lens: deep red glass with a small reflection.
    const auto lens = makeCircle (centre, ledLensRadius);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a1020), centre.x, centre.y - 2.0f,
                                             juce::Colour (0xff2a0309), centre.x, centre.y + ledLensRadius, true));
    g.fillPath (lens);
    drawInnerShadow (g, lens, juce::Colours::black.withAlpha (0.8f), 2.0f, { 0.0f, 1.0f });
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.fillEllipse (juce::Rectangle<float> (2.6f, 1.8f).withCentre (centre.translated (-1.7f, -2.4f)));

    g.setColour (silkscreen.withAlpha (0.85f));
    // ON is centred 17 px above the LED centre (bezel radius plus 7), which puts it at y 303.
    drawSpacedText (g, "ON", type.bold (7.5f), 0.2f,
                    juce::Rectangle<float> (40.0f, 10.0f).withCentre (centre.translated (0.0f, -ledBezelRadius - 7.0f)),
                    juce::Justification::centred);
}

// Painted back to front around the switch centre (256, 384): shadow, a 22.5 px washer, the hex nut
// at 21 px, a dark well 2 px wider than the cap, then the 13.5 px cap and a highlight.
void paintFootSwitch (juce::Graphics& g)
{
    const auto centre = centreOf (footSwitch);

    // Washer and hex nut, then the chrome cap of the stomp switch at rest.
    drawSoftShadow (g, makeCircle (centre, footSwitchNutRadius + 1.0f), juce::Colours::black.withAlpha (0.7f), 5.0f,
                    { 0.0f, 3.0f }, footSwitch.expanded (16));
    paintMetalDisc (g, centre, footSwitchNutRadius + 1.5f, juce::Colour (0xff6c6c72));

    juce::Path nut;
    nut.addPolygon (centre, 6, footSwitchNutRadius, juce::MathConstants<float>::pi / 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd4d4d8), centre.x, centre.y - 22.0f,
                                             juce::Colour (0xff5c5c61), centre.x, centre.y + 22.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    const auto well = makeCircle (centre, footSwitchCapRadius + 2.0f);
    g.setColour (juce::Colour (0xff1a1a1c));
    g.fillPath (well);

    drawSoftShadow (g, makeCircle (centre, footSwitchCapRadius), juce::Colours::black.withAlpha (0.8f), 2.5f,
                    { 0.0f, 2.0f }, footSwitch.expanded (4));
    // The cap is raised 0.5 px off centre. Its highlight is an ellipse 16.2 x 9.45 px, centred
    // about 6.1 px above the switch centre.
    paintMetalDisc (g, centre.translated (0.0f, -0.5f), footSwitchCapRadius, juce::Colour (0xff9c9ca2));
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawEllipse (juce::Rectangle<float> (footSwitchCapRadius * 1.2f, footSwitchCapRadius * 0.7f)
                       .withCentre (centre.translated (0.0f, -footSwitchCapRadius * 0.45f)), 0.8f);
}

// A side jack: metal gradient, dark outline, and grip lines every 3 px while they stay 2 px clear
// of the bottom. A 26 px body at y 138 gets seven lines, at y 141 to 159.
void paintJack (juce::Graphics& g, juce::Rectangle<float> body)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc5c5ca), body.getX(), body.getY(),
                                             juce::Colour (0xff56565b), body.getX(), body.getBottom(), false));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (body, 2.0f, 0.7f);
    for (float y = body.getY() + 3.0f; y < body.getBottom() - 2.0f; y += 3.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillRect (body.getX() + 1.0f, y, body.getWidth() - 2.0f, 0.8f);
    }
}

// The pedal body and everything printed or mounted on it, painted back to front.
void paintEnclosure (juce::Graphics& g, const Typefaces& type)
{
    const auto shape = makeRoundedRectangle (enclosure, enclosureCorner);

    // Jacks on both sides, half hidden behind the enclosure.
    paintJack (g, { enclosure.getX() - 7.0f, 138.0f, 10.0f, 26.0f });
    // Jacks come before the shadow and body, so both cover the jacks' inner parts. The left jack
    // spans x 107 to 117 under an edge at 114, and the right one spans 395 to 405 beside an edge
    // at 398; each shows 7 px.
    paintJack (g, { enclosure.getRight() - 3.0f, 138.0f, 10.0f, 26.0f });

    drawSoftShadow (g, shape, juce::Colours::black.withAlpha (0.85f), 16.0f, { 0.0f, 10.0f },
                    enclosure.toNearestInt().expanded (40));

    g.setGradientFill (juce::ColourGradient (enclosureTop, 0.0f, enclosure.getY(),
                                             enclosureBottom, 0.0f, enclosure.getBottom(), false));
    g.fillPath (shape);

    // Powder-coat: fine grain and a diagonal sheen.
    addGrain (g, shape, 0.07f, 7);
    // The sheen is transparent at both ends, with a 10% white band near 45% along a diagonal from
    // upper left to lower right.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), enclosure.getX(), enclosure.getY() + 40.0f,
                                juce::Colours::white.withAlpha (0.0f), enclosure.getRight(), enclosure.getBottom() - 120.0f, false);
    sheen.addColour (0.45, juce::Colours::white.withAlpha (0.10f));
    sheen.addColour (0.55, juce::Colours::white.withAlpha (0.02f));
    g.setGradientFill (sheen);
    g.fillPath (shape);

    // Bevel: a bright upper edge and a dark lower edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), 0.0f, enclosure.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, enclosure.getY() + 90.0f, false));
    // Each bevel stroke is inset with its corner radius shrunk by the same amount, so it follows
    // the outline. The upper light fades out within 90 px, and the lower dark builds over the last
    // 120 px.
    g.strokePath (makeRoundedRectangle (enclosure.reduced (1.0f), enclosureCorner - 1.0f), juce::PathStrokeType (1.6f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, enclosure.getBottom() - 120.0f,
                                             juce::Colours::black.withAlpha (0.45f), 0.0f, enclosure.getBottom(), false));
    g.strokePath (makeRoundedRectangle (enclosure.reduced (1.2f), enclosureCorner - 1.2f), juce::PathStrokeType (2.4f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // One screw sits 15 px in from each corner, each with its slot at its own angle.
    paintScrew (g, { enclosure.getX() + 15.0f, enclosure.getY() + 15.0f }, 0.3f);
    paintScrew (g, { enclosure.getRight() - 15.0f, enclosure.getY() + 15.0f }, 1.1f);
    paintScrew (g, { enclosure.getX() + 15.0f, enclosure.getBottom() - 15.0f }, 0.7f);
    paintScrew (g, { enclosure.getRight() - 15.0f, enclosure.getBottom() - 15.0f }, 0.1f);

    // Silkscreen: a frame around the control field and the knob legends.
    g.setColour (silkscreen.withAlpha (0.6f));
    // The frame spans x 134 to 378 and y 94 to 290, around all three knobs, their scales and their
    // legends.
    g.drawRoundedRectangle ({ 134.0f, 94.0f, 244.0f, 196.0f }, 14.0f, 1.0f);

    paintKnobSkirt (g, type, sensitivityKnob, "SENSITIVITY", false);
    paintKnobSkirt (g, type, outputKnob, "OUTPUT", false);
    paintKnobSkirt (g, type, amountKnob, "KLMP", true);

    paintLedBezel (g, type);
    paintFootSwitch (g);

    // The product name under the switch, with a thin rule and the pedal's kind.
    const auto nameArea = juce::Rectangle<float> (enclosure.getX(), 418.0f, enclosure.getWidth(), 46.0f);
    // The name is drawn twice: first a faint dark copy 1.5 px lower, then the cream face on top,
    // giving a printed shadow.
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    drawSpacedText (g, "KLOMPAR", type.jost (42.0f), 0.04f, nameArea.translated (0.0f, 1.5f), juce::Justification::centred);
    g.setColour (silkscreen);
    drawSpacedText (g, "KLOMPAR", type.jost (42.0f), 0.04f, nameArea, juce::Justification::centred);

    g.setColour (silkscreen.withAlpha (0.75f));
    // A 160 x 1 px rule centred at (256, 468), between the name area ending at y 464 and the kind
    // line starting at 473.
    g.fillRect (juce::Rectangle<float> (160.0f, 1.0f).withCentre ({ 256.0f, 468.0f }));
    drawSpacedText (g, "DYNAMICS  COMPRESSOR", type.medium (8.5f), 0.3f,
                    { enclosure.getX(), 473.0f, enclosure.getWidth(), 12.0f }, juce::Justification::centred);
}
} // namespace

// Unlike the twice-size images, the background is painted at the editor's own 512 x 528. The
// layers go back to front, with the enclosure last so it lies over everything painted before it.
juce::Image paintPedalBackground (const Typefaces& type)
{
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true);
    juce::Graphics g (image);

    paintDesk (g);
    paintTopBar (g, type);
    paintFaderRail (g, type, inputFader, inputMeter);
    paintFaderRail (g, type, outputFader, outputMeter);
    paintEnclosure (g, type);
    return image;
}
} // namespace artwork
