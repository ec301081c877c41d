/*
 * Builds the confirm dialog. Shared helpers style and place the header (the maker's name and the
 * title) and the buttons. ConfirmContent sizes its panel from the message's measured height.
 * showConfirmDialog hands a new ConfirmContent to showModal, together with a configure step that
 * wires the buttons to the close callback. The cancel button closes with 0, and the confirm
 * button's handler comes from confirmOnceShown. The caller's onResult receives whatever result the
 * dialog closes with.
 */
#include "ui/dialogs/ConfirmContent.h"

#include "editor/KlomparAudioProcessorEditor.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/OmbDialog.h"
#include "ui/dialogs/TextMeasure.h"

namespace OmbDialog
{
namespace
{
constexpr float headerFontHeight = 16.0f;
constexpr float buttonFontHeight = 16.0f;
constexpr int headerInsetX = 12, headerInsetY = 6;
constexpr int makerPadding = 10;
const juce::String makerText { "Ombrix  |" };

// The message is measured at the width the layout gives it: the panel less 14 px each side.
constexpr int messageInsetX = 14;
constexpr int messageTopGap = 6;
// Space around the message: the header above and the buttons below.
constexpr int messageChrome = 112;

juce::String captionOr (const juce::String& text, const char* fallback)
{
    // An empty caption falls back to the default, e.g. "" gives "OK".
    return text.isEmpty() ? juce::String (fallback) : text;
}
} // namespace

void setUpDialogHeader (juce::Label& makerLabel, juce::Label& titleLabel, Ombrix::ui::ModalMessageLabel& messageLabel,
                        const juce::String& title, const juce::String& message)
{
    makerLabel.setText (makerText, juce::dontSendNotification);
    makerLabel.setFont (makeBoldFont (headerFontHeight));
    makerLabel.setColour (juce::Label::textColourId, headerTextColour);
    makerLabel.setJustificationType (juce::Justification::centredLeft);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (makeMediumFont (headerFontHeight));
    titleLabel.setColour (juce::Label::textColourId, headerTextColour);
    titleLabel.setJustificationType (juce::Justification::centredLeft);

    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (makeMediumFallbackFont (headerFontHeight));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    // Lays the message out again with the font just set, before the constructor measures its
    // height.
    messageLabel.relayout();
}

void setUpDialogButton (BarButton& button, const juce::String& caption)
{
    button.setButtonText (caption);
    button.setFilled (true);
    button.setAccent (true);
    button.setLightText (true);
}

void layOutDialogHeader (juce::Label& makerLabel, juce::Label& titleLabel, int width, int top)
{
    // The header row is the strip above top, inset 12 px at the sides and 6 px above and below;
    // width 480 and top 40 give a 456 × 28 row.
    const auto rowWidth = juce::jmax (0, width - 2 * headerInsetX);
    const auto rowHeight = juce::jmax (0, top - 2 * headerInsetY);
    // The maker label gets its text width plus 10 px, never more than the row; the title takes
    // what is left.
    const auto makerWidth = juce::jmax (0, juce::jmin (rowWidth, measureTextWidth (makerLabel.getText(),
                                                                                   makeBoldFont (headerFontHeight))
                                                                     + makerPadding));
    makerLabel.setBounds (headerInsetX, headerInsetY, makerWidth, rowHeight);
    titleLabel.setBounds (headerInsetX + makerWidth, headerInsetY, juce::jmax (0, rowWidth - makerWidth), rowHeight);
}

//==============================================================================
ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (captionOr (confirmText, "OK"), makeMediumFont (buttonFontHeight)),
      cancelButton (captionOr (cancelText, "CANCEL"), makeMediumFont (buttonFontHeight))
{
    for (auto* c : std::initializer_list<juce::Component*> { &makerLabel, &titleLabel, &messageLabel,
                                                             &confirmButton, &cancelButton })
        addAndMakeVisible (c);

    setUpDialogHeader (makerLabel, titleLabel, messageLabel, title, message);
    // The visible captions are the upper-cased texts, with the same defaults when they are empty.
    setUpDialogButton (confirmButton, captionOr (confirmText.toUpperCase(), "OK"));
    setUpDialogButton (cancelButton, captionOr (cancelText.toUpperCase(), "CANCEL"));
    // An empty cancelText hides the cancel button, and resized then centres the confirm button
    // alone.
    cancelButton.setVisible (cancelText.isNotEmpty());

    // A message measuring 60 px gives 60 + 112 = 172, raised to minHeight 180. A 300 px message
    // gives 412, capped at 360, and the label then scrolls.
    const auto messageHeight = messageLabel.getTextHeight (panelWidth - 2 * messageInsetX);
    setSize (panelWidth, juce::jlimit (minHeight, maxHeight, messageHeight + messageChrome));
}

void ConfirmContent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // top is the header height, cut down when the panel is shorter than 40 px.
    const auto top = juce::jmin (h, headerHeight);
    layOutDialogHeader (makerLabel, titleLabel, w, top);

    // The message takes the space below the header, never reaching into the bottom 100 px, less 12
    // px; at height 180, min (140, 80) − 12 = 68 px.
    messageLabel.setBounds (messageInsetX, top + messageTopGap, juce::jmax (0, w - 2 * messageInsetX),
                            juce::jmax (0, juce::jmin (h - top, h - 100) - 12));

    const auto y = h - buttonsBottomOffset;
    if (cancelButton.isVisible())
    {
        // Two buttons are centred as a pair: 2 × 128 + 20 = 276 px wide, so in 480 px the first
        // starts at x 102.
        const auto x0 = (w - (2 * buttonWidth + buttonGap)) / 2;
        confirmButton.setBounds (x0, y, buttonWidth, buttonHeight);
        cancelButton.setBounds (x0 + buttonWidth + buttonGap, y, buttonWidth, buttonHeight);
    }
    else
    {
        confirmButton.setBounds ((w - buttonWidth) / 2, y, buttonWidth, buttonHeight);
    }
}

//==============================================================================
void showConfirmDialog (KlomparAudioProcessorEditor& editor, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (int result)> onResult)
{
    // When isShowingPossible rejects the editor, nothing is shown and onResult is never called.
    if (! isShowingPossible (&editor))
        return;

    // onResult is moved into the callable, and an empty onResult is skipped when the dialog
    // closes.
    auto resultCallable = [onResult = std::move (onResult)] (OmbModalContent*, int result)
    {
        if (onResult)
            onResult (result);
    };

    auto configure = [] (OmbModalContent* content, juce::Component* host, CloseCallback close)
    {
        // configure is handed the generic content, so it checks the type before wiring the
        // buttons.
        auto* confirm = dynamic_cast<ConfirmContent*> (content);
        if (confirm == nullptr)
            return;

        confirm->confirmButton.onClick = confirmOnceShown (host, close);
        confirm->cancelButton.onClick = [close] { close (0); };
    };

    showModal (&editor, std::make_unique<ConfirmContent> (title, message, confirmText, cancelText),
               std::move (configure), std::move (resultCallable));
}
} // namespace OmbDialog
