#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Stack Blur (Mario Klingemann's algorithm): a near-Gaussian blur whose cost per pixel does not
// depend on the radius. Rows first, then columns; edges are extended by repeating the first and
// last pixel. Works in place on an ARGB image, all four (premultiplied) channels alike.
struct StackBlurFactors
{
    std::uint32_t multiplier;
    int shift;
};

// The standard multiplier and shift for a radius: (sum × multiplier) >> shift divides a stack
// sum by (radius + 1)².
StackBlurFactors getStackBlurFactors (int radius) noexcept;

// radius is limited to 2..254; an image that is not ARGB is left alone.
void applyStackBlur (juce::Image& image, int radius);
