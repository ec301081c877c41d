#pragma once

#include <juce_graphics/juce_graphics.h>

// Small painting helpers shared by the artwork: blurred shadows, grain and metal finishes.
namespace artwork
{
// Paints a soft shadow of the path: the path's shape, offset and blurred by about radius
// pixels, filled with colour. The canvas is the area the shadow may reach.
void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
                     juce::Point<float> offset, juce::Rectangle<int> canvas);

// Paints an inner shadow along the top of the path: used for recessed beds and grooves.
void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius,
                      juce::Point<float> offset);

// Sprinkles fine grain inside the path: each pixel lightened or darkened by up to strength
// (alpha 0..1). The seed keeps the artwork identical from build to build.
void addGrain (juce::Graphics& g, const juce::Path& shape, float strength, juce::int64 seed);

// A turned-metal disc: a radial gradient with concentric lathe rings and a top highlight.
void paintMetalDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour tone);

juce::Path makeCircle (juce::Point<float> centre, float radius);
juce::Path makeRoundedRectangle (juce::Rectangle<float> area, float cornerRadius);
} // namespace artwork
