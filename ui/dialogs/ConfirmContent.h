#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/OmbModalContent.h"

namespace OmbDialog
{
// The cream of the maker's name and the dialog title in every dialog header.
inline const juce::Colour headerTextColour { 0xfff2f0e9 };

// Sets up the maker, title and message labels that every dialog starts with.
void setUpDialogHeader (juce::Label& makerLabel, juce::Label& titleLabel, Ombrix::ui::ModalMessageLabel& messageLabel,
                        const juce::String& title, const juce::String& message);
// Gives a dialog button its look: a dark plate that hovers to the accent pink, white text.
void setUpDialogButton (BarButton& button, const juce::String& caption);
// Splits the header row between the maker's name and the title.
void layOutDialogHeader (juce::Label& makerLabel, juce::Label& titleLabel, int width, int top);

// A message with a confirm button and an optional cancel button. The panel grows with its
// message from 180 to 360 px; a longer message scrolls.
class ConfirmContent final : public OmbModalContent
{
public:
    static constexpr int panelWidth = 480;
    static constexpr int minHeight = 180, maxHeight = 360;
    static constexpr int headerHeight = 40;
    static constexpr int buttonWidth = 128, buttonHeight = 32, buttonGap = 20;
    static constexpr int buttonsBottomOffset = 54; // from the panel's bottom to the buttons' top

    ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                    const juce::String& cancelText);

    void resized() override;

    juce::Label makerLabel, titleLabel;
    Ombrix::ui::ModalMessageLabel messageLabel;
    BarButton confirmButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
} // namespace OmbDialog
