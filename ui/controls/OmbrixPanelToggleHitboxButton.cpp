/*
 * Keeps an eased hover value for the logo hit area. Entering or pressing aims it at 1 and leaving
 * aims it at 0. Each owner tick advances it and repaints when step reports a change.
 */
#include "ui/controls/OmbrixPanelToggleHitboxButton.h"

OmbrixPanelToggleHitboxButton::OmbrixPanelToggleHitboxButton (const juce::String& name)
    : juce::TextButton (name)
{
}

void OmbrixPanelToggleHitboxButton::animateHoverTo (float target)
{
    hover.animateTo (target, Ombrix::ui::animationNow());
}

void OmbrixPanelToggleHitboxButton::tick (juce::uint32 now)
{
    if (hover.step (now))
        repaint();
}

void OmbrixPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void OmbrixPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void OmbrixPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void OmbrixPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    // Release leaves the hover target alone; only leaving the button lowers it.
    juce::TextButton::mouseUp (e);
}
