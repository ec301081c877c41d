#pragma once

#include "ui/controls/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace widget_tests
{
// A settable animation clock for the lifetime of the fixture or test that owns it.
struct SyntheticClock
{
    explicit SyntheticClock (juce::uint32 start = 10000) : now (start) {}

    juce::uint32 now;
    Ombrix::ui::ScopedAnimationClock scope { [this] { return now; } };
};

// A mouse event at a position in the component's own coordinates, as the framework would
// deliver it; the press position defaults to the event's.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 std::optional<juce::Point<float>> pressPosition = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             pressPosition.value_or (position), now, clicks, pressPosition.has_value());
}

inline juce::ModifierKeys leftWith (int extraFlags)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags);
}

inline juce::MouseWheelDetails wheelNotch (float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    wheel.isReversed = reversed;
    return wheel;
}

// Paints the component (and its children) into an ARGB image of its size.
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pixelsA.getPixelColour (x, y) != pixelsB.getPixelColour (x, y))
                return false;
    return true;
}

inline juce::File reviewFolder()
{
    auto folder = juce::File (KLOMPAR_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder;
}
} // namespace widget_tests
