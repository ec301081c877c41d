#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ombrix::ui
{
// A dialog's message: centred, word-wrapped text that breaks inside a word too long for a line
// (a file path), vertically centred when it fits and scrolled with a thin bar when it does not.
// It is never edited and never squashes its text.
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    static constexpr int textInset = 14;       // right margin kept for the scroll bar, px
    static constexpr int scrollBarWidth = 10;
    static constexpr int heightPadding = 4;    // added to the text's height, px
    static constexpr double wheelStep = 140.0; // px per wheel notch
    static constexpr double smoothWheelScale = 512.0;

    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // The height the message needs when the label is width wide.
    int getTextHeight (int width) const;

    // Lays the text out again; for a change the label is not told of, such as its font.
    void relayout();

    bool isScrollable() const noexcept { return scrollBar.isVisible(); }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    juce::TextLayout layOut (int width) const;

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };
    float textHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace Ombrix::ui
