#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tells a click that a person made apart from one that the framework reports for a state change.
//
// A button bound to a parameter through an attachment is set by the attachment with a click
// notification whenever the parameter moves (host automation, a preset load, a slot switch), so
// its listeners cannot tell that call from a real click. The tracker watches the mouse on the
// buttons it is attached to: between a button's left mouse-down and the end of its mouse-up it
// counts as pressed, and a click message that arrives then came from the mouse. The framework
// sends the click inside the button's own mouse-up, before listeners such as this one hear of
// the release. Message thread only.
class ButtonPressTracker final : private juce::MouseListener
{
public:
    ButtonPressTracker() = default;
    ~ButtonPressTracker() override;

    void attachTo (juce::Button&);
    void detachAll();

    // True while a left press that started on this button has not been released.
    bool isPressing (const juce::Button&) const noexcept;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Array<juce::Component::SafePointer<juce::Button>> watched;
    juce::Component::SafePointer<juce::Component> pressed;

    JUCE_DECLARE_NON_COPYABLE (ButtonPressTracker)
};
