#pragma once

#include <juce_graphics/juce_graphics.h>

// The look of the dark shadowed panel shared by the info and controls panels, the dialog plates
// and the preset browser. Callers copy the default and change fields.
struct PanelStyle
{
    juce::Colour shadow1Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x7a);
    int shadow1Radius = 52;
    float shadow1Spread = 8.0f;
    float shadow1OffsetY = 16.0f;
    juce::Colour shadow2Colour = juce::Colours::black.withAlpha ((juce::uint8) 0x3b);
    int shadow2Radius = 32;
    float shadow2Spread = 4.0f;
    float shadow2OffsetY = 5.0f;
    juce::Colour gradientTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    juce::Colour gradientBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    juce::Colour borderColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.2f);
    juce::Colour highlightColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.1f);
    juce::Colour shadeColour = juce::Colours::black.withAlpha ((juce::uint8) 0x3d);
    float cornerRadius = 18.0f;
    float borderWidth = 1.0f;
};

PanelStyle getDefaultPanelStyle();

// Paints the panel (two cached blurred shadows, gradient body, top highlight, bottom shade and
// border), all clipped to the panel's rounded outline.
void paintShadowedPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

// One shadow layer: the cached blurred image of the (spread, offset) rectangle used as a clip
// mask and filled with black. Nothing for a fully transparent colour.
void drawCachedShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, juce::Colour colour,
                       int blurRadius, float spread, float offsetY);

// The process-wide shadow cache. Blur radii below 3 share the entry (and margin) of radius 2.
// The cache only grows while the plug-in is in use. Message thread only.
const juce::Image& getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);
size_t getShadowCacheSize();

// A rounded rectangle of w × h in colour, with a margin of max (2 × blurRadius + 6, 6) on each
// side, blurred with Stack Blur (radius limited to 2..254) when blurRadius > 0.
juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

// The margin a cached shadow image of that blur radius was rendered with.
int getShadowImageMargin (int blurRadius) noexcept;
