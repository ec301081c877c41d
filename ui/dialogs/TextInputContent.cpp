/*
 * Builds a dialog panel that asks for one line of text, plus its preset-name variant, and opens
 * that variant as a modal on the editor. TextInputContent creates the header labels, the styled
 * field and two buttons. PresetNameContent shrinks the panel, renames confirm to SAVE and lays the
 * parts out. showPresetNameDialog gives the panel to showModal with a configure step that wires
 * the buttons, Return and the field's selection to the close callback, and a result step that
 * reads the field's text for the caller.
 */
#include "ui/dialogs/TextInputContent.h"

#include "editor/KlomparAudioProcessorEditor.h"
#include "ui/controls/EmbeddedFonts.h"
#include "ui/dialogs/ConfirmContent.h"
#include "ui/dialogs/OmbDialog.h"

namespace OmbDialog
{
namespace
{
constexpr float fieldFontHeight = 16.0f;
constexpr float buttonFontHeight = 16.0f;
constexpr float nameMessageFontHeight = 15.0f;

const juce::Colour fieldBackground { 0xff2d2d2d };
const juce::Colour fieldHighlight { 0x42d368ac };
const juce::Colour caretColour { 0xffd368ac };
const juce::Colour fieldScrollThumb { 0x80ffffff };
const juce::Colour fieldScrollTrack { 0xff383838 };

// Layout of the name prompt, px.
constexpr int insetX = 12, fieldInsetX = 24;
constexpr int messageGap = 6;
constexpr int buttonWidth = 128, buttonHeight = 32, buttonGap = 20;
constexpr int buttonsBottomOffset = 54;
} // namespace

// Once onReturn is set, the base TextEditor handling is skipped, so Return reaches only the owner.
void OmbDialogTextEditor::returnPressed()
{
    if (onReturn)
        onReturn();
    else
        juce::TextEditor::returnPressed();
}

//==============================================================================
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText)
    : confirmButton ({}, makeMediumFont (buttonFontHeight)),
      cancelButton ("CANCEL", makeMediumFont (buttonFontHeight))
{
    for (auto* c : std::initializer_list<juce::Component*> { &makerLabel, &titleLabel, &messageLabel, &textEditor,
                                                             &confirmButton, &cancelButton })
        addAndMakeVisible (c);

    setUpDialogHeader (makerLabel, titleLabel, messageLabel, title, message);

    textEditor.setMultiLine (false, false);
    textEditor.setReturnKeyStartsNewLine (false);
    textEditor.setFont (makeMediumFallbackFont (fieldFontHeight));
    textEditor.setText (initialText, true);
    textEditor.setColour (juce::TextEditor::backgroundColourId, fieldBackground);
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textEditor.setColour (juce::TextEditor::highlightColourId, fieldHighlight);
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textEditor.setColour (juce::CaretComponent::caretColourId, caretColour);
    textEditor.setColour (juce::ScrollBar::thumbColourId, fieldScrollThumb);
    textEditor.setColour (juce::ScrollBar::trackColourId, fieldScrollTrack);
    textEditor.setJustification (juce::Justification::centred);
    textEditor.setPopupMenuEnabled (true);

    // confirmButton was built with empty text, so this passes an empty label; subclasses such as
    // PresetNameContent set the real text afterwards.
    setUpDialogButton (confirmButton, confirmButton.getButtonText());
    setUpDialogButton (cancelButton, "CANCEL");

    // onSubmit stays empty until the modal's configure step fills it, so Return before then does
    // nothing; the base Return handling never runs because onReturn is set.
    textEditor.onReturn = [this]
    {
        if (onSubmit)
            onSubmit();
    };

    setSize (defaultWidth, defaultHeight);
}

//==============================================================================
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialName)
    : TextInputContent (title, message, initialName)
{
    // Replaces the 480 by 384 size set by the base constructor with 480 by 192.
    setSize (panelWidth, panelHeight);
    messageLabel.setFont (makeMediumFallbackFont (nameMessageFontHeight));
    messageLabel.relayout();
    confirmButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Clamped so a panel shorter than the header places nothing below its own bottom edge.
    const auto top = juce::jmin (h, headerHeight);
    layOutDialogHeader (makerLabel, titleLabel, w, top);

    // Measured text height plus a gap above and below, held between 36 and 48: 20 px of text gives
    // 32, raised to 36; 40 px gives 52, cut to 48.
    const auto messageHeight = juce::jlimit (minMessageHeight, maxMessageHeight,
                                             messageLabel.getTextHeight (w - 2 * insetX) + 2 * messageGap);

    const auto y = h - buttonsBottomOffset;
    // At width 480 the two 128 px buttons and the 20 px gap span 276 px, so x0 is 102 and CANCEL
    // starts at 250.
    const auto x0 = (w - (2 * buttonWidth + buttonGap)) / 2;
    confirmButton.setBounds (x0, y, buttonWidth, buttonHeight);
    cancelButton.setBounds (x0 + buttonWidth + buttonGap, y, buttonWidth, buttonHeight);

    // The message and the field sit centred between the header and the buttons.
    const auto pad = juce::jmax (0, (juce::jmax (0, y - top) - messageHeight - fieldHeight) / 2);
    // With height 192 and a 36 px message, the buttons sit at y 138, leaving 90 px below the 48 px
    // header; pad is (90 - 36 - 32) / 2 = 11, so the block starts at 59 and the field at 95.
    const auto blockTop = top + pad;
    messageLabel.setBounds (insetX, blockTop + messageGap, juce::jmax (0, w - 2 * insetX),
                            juce::jmax (0, messageHeight - 2 * messageGap));
    textEditor.setBounds (fieldInsetX, blockTop + messageHeight, juce::jmax (0, w - 2 * fieldInsetX), fieldHeight);
}

//==============================================================================
void showPresetNameDialog (KlomparAudioProcessorEditor& editor, const juce::String& title,
                           const juce::String& message, const juce::String& initialName,
                           std::function<void (int result, const juce::String& text)> onResult)
{
    // When the modal cannot be shown, onResult is never called.
    if (! isShowingPossible (&editor))
        return;

    auto resultCallable = [onResult = std::move (onResult)] (OmbModalContent* content, int result)
    {
        if (! onResult)
            return;

        // Any other content type reports an empty string instead of a name.
        auto* nameContent = dynamic_cast<PresetNameContent*> (content);
        onResult (result, nameContent != nullptr ? nameContent->textEditor.getText() : juce::String());
    };

    auto configure = [] (OmbModalContent* content, juce::Component* host, CloseCallback close)
    {
        auto* nameContent = dynamic_cast<PresetNameContent*> (content);
        if (nameContent == nullptr)
            return;

        // Confirm and Return in the field go through the same confirmOnceShown handler; cancel
        // closes with result 0.
        nameContent->confirmButton.onClick = confirmOnceShown (host, close);
        nameContent->cancelButton.onClick = [close] { close (0); };

        // In a hidden window the field gets the focus from the dialog once it shows.
        auto& field = nameContent->textEditor;
        if (field.isShowing())
            field.grabKeyboardFocus();
        field.setCaretPosition (0);
        // Caret to the start, then the whole initial name selected, so typing replaces it; for a
        // four-letter name the range is 0 to 4.
        field.setHighlightedRegion ({ 0, juce::jmax (0, field.getText().length()) });

        nameContent->onSubmit = confirmOnceShown (host, close);
    };

    showModal (&editor, std::make_unique<PresetNameContent> (title, message, initialName), std::move (configure),
               std::move (resultCallable));
}
} // namespace OmbDialog
