#pragma once

#include "ui/controls/OmbGlobalLNF.h"

// The call-out boxes' look-and-feel: no box background, arrow or border, so the content draws
// its own panel. One instance is shared by every editor in the process through
// juce::SharedResourcePointer<TransparentCalloutLookAndFeel>.
class TransparentCalloutLookAndFeel : public OmbGlobalLNF
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
};
