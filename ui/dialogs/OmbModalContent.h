#pragma once

#include "ui/controls/OmbGlobalLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OmbDialog
{
// The look of everything inside a dialog: the embedded typefaces, rounded text fields whose
// outline shows only while they have the keyboard focus, and no window chrome.
class LookAndFeel : public OmbGlobalLNF
{
public:
    static constexpr float textFieldCornerSize = 12.0f;
    static constexpr float focusOutlineWidth = 2.0f;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
};

// The base of every dialog panel: a shadowed rounded plate. Its look-and-feel is not set on the
// content itself; showing the dialog sets it on the host, so the host, the content and all its
// children share it.
class OmbModalContent : public juce::Component
{
public:
    static constexpr float panelCornerRadius = 12.0f;

    OmbModalContent();
    ~OmbModalContent() override;

    // Whether Return anywhere in the dialog confirms it.
    virtual bool returnKeyConfirms() { return true; }
    // Called every 16 ms with the millisecond counter while the dialog exists.
    virtual void tick (juce::uint32 /*nowMs*/) {}

    LookAndFeel& getDialogLookAndFeel() noexcept { return lookAndFeel; }

    void paint (juce::Graphics&) override;

private:
    // Declared first so that it outlives the children of every derived content.
    LookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbModalContent)
};
} // namespace OmbDialog
