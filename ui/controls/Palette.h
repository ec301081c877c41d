/*
 * Holds the shared colour constants as inline values, giving one definition across all translation
 * units. It also has a brightness test that weights green most and blue least.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The plug-in's colours (ARGB), shared by the widgets.
namespace Palette
{
inline const juce::Colour nearBlack { 0xff1c1c1c };
inline const juce::Colour darkFill { 0xff2d2d2d };
inline const juce::Colour darkGrey { 0xff383838 };
inline const juce::Colour midGrey { 0xff4c4c4c };
inline const juce::Colour textGrey { 0xff8e8e8e };
inline const juce::Colour lightGrey { 0xffe6e7e8 };
inline const juce::Colour cream { 0xfff2f0e9 };
inline const juce::Colour white { 0xffffffff };
inline const juce::Colour black { 0xff000000 };
inline const juce::Colour accentPink { 0xffd368ac };
inline const juce::Colour lightPink { 0xffdc91c2 };
inline const juce::Colour meterRed { 0xffc01c2c };

// sqrt (0.241 r² + 0.691 g² + 0.068 b²) with components in 0..1.
inline float perceivedBrightness (juce::Colour c) noexcept
{
    const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

// The threshold is 0.65 on the weighted brightness. White gives sqrt (0.241 + 0.691 + 0.068) = 1
// and counts as bright; black gives 0 and does not.
inline bool isBright (juce::Colour c) noexcept
{
    return perceivedBrightness (c) > 0.65f;
}
} // namespace Palette
