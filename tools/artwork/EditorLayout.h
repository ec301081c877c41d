#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor places the children that sit on the printed pedal, in editor pixels. The
// background is painted so that its knob skirts, LED bezel, switch, fader rails and preset-bar
// beds lie exactly under these rectangles.
namespace artwork::layout
{
inline constexpr int editorWidth = 512;
inline constexpr int editorHeight = 528;

inline const juce::Rectangle<int> sensitivityKnob { 150, 112, 80, 80 };
inline const juce::Rectangle<int> outputKnob { 277, 112, 80, 80 };
inline const juce::Rectangle<int> amountKnob { 215, 192, 80, 80 };
inline const juce::Rectangle<int> led { 224, 288, 64, 64 };
inline const juce::Rectangle<int> footSwitch { 232, 360, 48, 48 };
inline const juce::Rectangle<int> inputFader { 38, 162, 60, 266 };
inline const juce::Rectangle<int> outputFader { 414, 162, 60, 266 };
inline const juce::Rectangle<int> inputMeter { 64, 176, 8, 176 };
inline const juce::Rectangle<int> outputMeter { 440, 176, 8, 176 };
inline const juce::Rectangle<int> logoHitArea { 16, 0, 128, 64 };
inline const juce::Rectangle<int> infoPanel { 8, 72, 240, 288 };
inline const juce::Rectangle<int> controlsPanel { 256, 72, 240, 344 };

// The preset bar: "<", display, ">" form one pill, "A" and "B" another, "+" stands alone.
inline const juce::Rectangle<int> presetPill { 134, 15, 244, 34 };
inline const juce::Rectangle<int> slotPill { 386, 15, 68, 34 };
inline const juce::Rectangle<int> panelButton { 462, 15, 34, 34 };
inline constexpr float barCornerRadius = 12.0f;
inline constexpr int topBarHeight = 64;

// The fader's track: the thumb centre travels over the meter's height.
inline constexpr float faderThumbDiameter = 24.0f;
inline constexpr float faderMinimumDb = -30.0f, faderMaximumDb = 30.0f;

// The framework's default rotary arc, in radians from twelve o'clock, clockwise.
inline constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f - juce::MathConstants<float>::twoPi;
inline constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f - juce::MathConstants<float>::twoPi;
} // namespace artwork::layout
