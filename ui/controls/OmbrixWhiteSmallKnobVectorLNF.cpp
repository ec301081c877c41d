/*
 * Draws the small knob as a light disc with a dark dot on a circle at 62.5 % of the radius.
 * drawRotarySlider and outside callers share getDotCentre, so they agree on where the dot sits,
 * and getInstance hands out one shared instance.
 */
#include "ui/controls/OmbrixWhiteSmallKnobVectorLNF.h"

#include "ui/controls/Palette.h"

#include <cmath>

juce::Point<float> OmbrixWhiteSmallKnobVectorLNF::getDotCentre (int x, int y, int width, int height, float sliderPos,
                                                                float rotaryStartAngle, float rotaryEndAngle) noexcept
{
    // The radius comes from the shorter side, so bounds that are not square still give a round
    // knob centred in them.
    const auto r = (float) juce::jmin (width, height) * 0.5f;
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // Subtracting the middle of the range and a quarter turn puts proportion 0.5 straight up.
    // Example: start −2.5 rad, end 2.5 rad, pos 0.5 gives 0 − 0 − π/2 = −π/2, so sin is −1 and the
    // dot sits above the centre, since y grows downwards.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)
                     - (rotaryStartAngle + rotaryEndAngle) * 0.5f - juce::MathConstants<float>::halfPi;
    return { cx + r * 0.625f * std::cos (angle), cy + r * 0.625f * std::sin (angle) };
}

void OmbrixWhiteSmallKnobVectorLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto d = (float) juce::jmin (width, height);
    const auto r = d * 0.5f;
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;

    g.setColour (Palette::lightGrey);
    g.fillEllipse (cx - r, cy - r, d, d);

    // The dot radius is one eighth of the knob radius, so the dot covers 0.5 to 0.75 of the radius
    // out from the centre.
    const auto dotRadius = r * 0.125f;
    const auto dot = getDotCentre (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    g.setColour (Palette::darkFill);
    g.fillEllipse (dot.x - dotRadius, dot.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
}

OmbrixWhiteSmallKnobVectorLNF& OmbrixWhiteSmallKnobVectorLNF::getInstance()
{
    // This is a function-local static, built on the first call and shared by every caller.
    static OmbrixWhiteSmallKnobVectorLNF instance;
    return instance;
}
