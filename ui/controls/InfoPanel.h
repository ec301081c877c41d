#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The info and controls panels: a shadowed panel (corner size 12) painted behind the children
// that the editor adds.
class InfoPanel : public juce::Component
{
public:
    static constexpr float cornerRadius = 12.0f;

    InfoPanel() = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
