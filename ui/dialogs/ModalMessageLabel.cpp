/*
 * Lays out a label's text as a centred TextLayout at the label's width less a 14 px inset. Before
 * that, any word wider than the inset width is split into pieces on separate lines. The text is
 * painted either vertically centred or offset by the scroll bar's position. resized rebuilds the
 * layout and the scroll bar's range, so every change that affects layout goes through relayout,
 * and a text change also scrolls back to the top. getTextHeight runs the same layout at a given
 * width, so a dialog can size itself before the label has bounds.
 */
#include "ui/dialogs/ModalMessageLabel.h"

namespace Ombrix::ui
{
namespace
{
const juce::Colour scrollThumbColour { 0x80ffffff };
constexpr double scrollSingleStep = 20.0;

// The framework's own text layout never breaks inside a word. A word wider than the line is
// cut here into pieces that fit, one per line, so that it wraps instead of overflowing.
juce::String breakOverlongWords (const juce::String& text, const juce::Font& font, float maxWidth)
{
    juce::String result;
    juce::String word;

    const auto flushWord = [&]
    {
        if (word.isEmpty())
            return;

        // A word that fits is copied unchanged. Whitespace, newlines included, is copied between
        // words as it came.
        if (font.getStringWidthFloat (word) <= maxWidth)
        {
            result << word;
        }
        else
        {
            juce::String piece;
            for (auto c : word)
            {
                const auto longer = piece + juce::String::charToString (c);
                // Characters are added while the piece fits, and the first that overflows starts a
                // new line. A piece is never empty, so a character wider than maxWidth still gets
                // a line of its own.
                if (piece.isNotEmpty() && font.getStringWidthFloat (longer) > maxWidth)
                {
                    result << piece << '\n';
                    piece = juce::String::charToString (c);
                }
                else
                {
                    piece = longer;
                }
            }
            result << piece;
        }
        word.clear();
    };

    for (auto c : text)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            flushWord();
            result << juce::String::charToString (c);
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }
    flushWord();
    return result;
}
} // namespace

ModalMessageLabel::ModalMessageLabel()
    : juce::Label ({}, {})
{
    setEditable (false, false, false);
    setMinimumHorizontalScale (1.0f);

    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setSingleStepSize (scrollSingleStep);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::layOut (int width) const
{
    // Text wraps textInset px short of the label's width, at least 1 px; a 452 px label wraps at
    // 438.
    const auto maxWidth = (float) juce::jmax (1, width - textInset);
    const auto labelFont = getFont();

    juce::AttributedString text;
    text.append (breakOverlongWords (getText(), labelFont, maxWidth), labelFont, findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byChar);
    text.setLineSpacing (0.0f);

    juce::TextLayout result;
    result.createLayout (text, maxWidth);
    return result;
}

int ModalMessageLabel::getTextHeight (int width) const
{
    if (getText().isEmpty())
        return heightPadding;

    // The layout height is rounded up and padded: 57.3 px gives 58 + 4 = 62.
    return (int) std::ceil (layOut (width).getHeight()) + heightPadding;
}

void ModalMessageLabel::resized()
{
    layout = layOut (getWidth());
    textHeight = getText().isEmpty() ? 0.0f : layout.getHeight();

    scrollBar.setBounds (getWidth() - scrollBarWidth, 0, scrollBarWidth, getHeight());
    const auto contentHeight = (double) textHeight + heightPadding;
    // The range covers the padded text, or the whole label when the text is shorter. The visible
    // part is the label's height, so the thumb shows the visible fraction.
    scrollBar.setRangeLimits (0.0, juce::jmax (contentHeight, (double) getHeight()));
    // Keeps the scroll start, which the scroll bar holds inside the new limits.
    scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) getHeight());
    scrollBar.setVisible (contentHeight > (double) getHeight());
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto textWidth = juce::jmax (0, getWidth() - textInset);
    // Clipping to the text width keeps text out of the scroll bar's column.
    g.reduceClipRegion (0, 0, textWidth, getHeight());

    // Scrolled text is shifted up by the scroll offset. Text that fits is centred, e.g. 60 px of
    // text in a 100 px label starts at y 20.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (0.0f, ((float) getHeight() - textHeight) / 2.0f);
    layout.draw (g, { 0.0f, y, (float) juce::jmax (1, textWidth), textHeight });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollBar.isVisible())
        return;

    // Smooth wheel deltas are scaled by 512 and notched ones by 140 px; a positive deltaY moves
    // toward the top.
    const auto step = wheel.isSmooth ? smoothWheelScale : wheelStep;
    scrollBar.setCurrentRangeStart (scrollBar.getCurrentRangeStart() - (double) wheel.deltaY * step);
}

void ModalMessageLabel::relayout()
{
    resized();
    repaint();
}

void ModalMessageLabel::textWasChanged()
{
    // A new text starts scrolled to the top, keeping the visible length.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRange().getLength());
    relayout();
}

void ModalMessageLabel::colourChanged()
{
    relayout();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}
} // namespace Ombrix::ui
