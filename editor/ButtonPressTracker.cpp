/*
 * Records which watched button took the latest left mouse-down and clears it on mouse-up, so
 * isPressing is true only during a press.
 */
#include "editor/ButtonPressTracker.h"

ButtonPressTracker::~ButtonPressTracker()
{
    detachAll();
}

void ButtonPressTracker::attachTo (juce::Button& button)
{
    button.addMouseListener (this, false);
    watched.add (&button);
}

void ButtonPressTracker::detachAll()
{
    for (auto& button : watched)
        if (button != nullptr)
            button->removeMouseListener (this);

    watched.clear();
    pressed = nullptr;
}

bool ButtonPressTracker::isPressing (const juce::Button& button) const noexcept
{
    return pressed.getComponent() == &button;
}

void ButtonPressTracker::mouseDown (const juce::MouseEvent& e)
{
    // A press with any other button clears the record, so it never counts as a mouse click.
    pressed = e.mods.isLeftButtonDown() ? e.eventComponent : nullptr;
}

void ButtonPressTracker::mouseUp (const juce::MouseEvent&)
{
    pressed = nullptr;
}
