#pragma once

#include "ui/controls/AnimationClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible logo hit area that toggles the info and controls panels. Its eased 250 ms
// hover value is advanced by the owner's tick; OmbrixHitboxLNF draws the dark plate from it.
class OmbrixPanelToggleHitboxButton : public juce::TextButton
{
public:
    explicit OmbrixPanelToggleHitboxButton (const juce::String& name);

    void animateHoverTo (float target);
    void tick (juce::uint32 now);

    float getHover() const noexcept { return hover.hover; }
    bool isHoverAnimating() const noexcept { return hover.hoverAnimating; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    Ombrix::ui::HoverAnimation hover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrixPanelToggleHitboxButton)
};
