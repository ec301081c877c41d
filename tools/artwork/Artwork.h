#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's artwork, painted by code. Every function returns a finished ARGB image.
namespace artwork
{
struct Typefaces
{
    juce::Typeface::Ptr jostBlack, montserratBold, montserratMedium, montserratLight;

    juce::Font jost (float height) const;
    juce::Font bold (float height) const;
    juce::Font medium (float height) const;
    juce::Font light (float height) const;
};

// Colours of the product's palette that the artwork shares with the editor.
namespace palette
{
inline const juce::Colour ink { 0xff1c1c1c }, darkFill { 0xff2d2d2d }, plate { 0xff383838 },
                          plateHover { 0xff4c4c4c }, grey { 0xff8e8e8e }, paper { 0xffe6e7e8 },
                          cream { 0xfff2f0e9 }, pink { 0xffd368ac }, lightPink { 0xffdc91c2 },
                          meterRed { 0xffc01c2c };
}

// The editor's 512 x 528 background: the printed pedal, its labels and the fader rails.
juce::Image paintPedalBackground (const Typefaces& type);

// The pedal knob at twice its 80 px size: dark body, pointer at twelve o'clock, transparent.
juce::Image paintPedalKnob();

// The same knob in white, at twice size.
juce::Image paintWhiteKnob();

// The foot switch as it looks while held down, at twice its 48 px size.
juce::Image paintPressedFootSwitch();

// The lit bypass LED with its glow, at twice its 64 px size.
juce::Image paintLitLed();

// A layout sheet: the editor's grid with every child's bounds, for designers.
juce::Image paintLayoutGrid (const Typefaces& type);

// Geometry of the foot switch and LED shared by the background and their own images, in
// editor pixels around their centres.
inline constexpr float footSwitchNutRadius = 21.0f, footSwitchCapRadius = 13.5f;
inline constexpr float ledLensRadius = 6.5f, ledBezelRadius = 10.0f;

// Geometry of the pedal knob in editor pixels around its centre.
inline constexpr float knobBodyRadius = 31.0f, knobCapRadius = 23.0f;
} // namespace artwork
