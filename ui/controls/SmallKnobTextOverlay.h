#pragma once

#include "ui/controls/InteractiveSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The read-out under a small knob: the label at rest, the knob's value while it is touched,
// held 1500 ms after release, then a 250 ms cross-fade back to the label, advanced by the
// owner's tick. The owner calls beginInteraction, updateText and endInteraction from the
// knob's drag-start, value-change and drag-end callbacks.
class SmallKnobTextOverlay : public juce::Component
{
public:
    enum class State { idle, touched, released, fading };

    static constexpr int holdMs = 1500;
    static constexpr int fadeMs = 250;

    SmallKnobTextOverlay();

    void setKnob (InteractiveSlider* knobToFollow);
    void setLabelText (const juce::String& text);
    void setPercentMode (bool shouldShowPercent);

    void beginInteraction();
    void updateText();
    void endInteraction (juce::uint32 releaseTimeMs);
    void tick (juce::uint32 now);

    // "57%" in percent mode; otherwise the knob's own text with "hz" appended, or "OFF".
    juce::String getValueText() const;

    State getState() const noexcept { return state; }
    float getValueAlpha() const noexcept { return valueAlpha; }

    void paint (juce::Graphics&) override;

private:
    juce::Component::SafePointer<InteractiveSlider> knob;  // a deleted knob reads as none
    juce::String labelText, valueText;
    bool percentMode = false;
    State state = State::idle;
    float valueAlpha = 0.0f;
    juce::uint32 releaseMs = 0, fadeStartMs = 0;
    float fadeFromAlpha = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnobTextOverlay)
};
