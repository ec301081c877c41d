#pragma once

#include "ui/controls/BarButton.h"
#include "ui/dialogs/ModalMessageLabel.h"
#include "ui/dialogs/OmbModalContent.h"

#include <functional>

namespace OmbDialog
{
// A single-line text field that hands Return to its owner instead of to the framework.
class OmbDialogTextEditor final : public juce::TextEditor
{
public:
    std::function<void()> onReturn;

    void returnPressed() override;
};

// A message above a one-line text field, with a confirm and a cancel button. Return in the
// field submits; Escape in the field stays with the field.
class TextInputContent : public OmbModalContent
{
public:
    static constexpr int defaultWidth = 480, defaultHeight = 384;

    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    bool returnKeyConfirms() override { return true; }

    std::function<void()> onSubmit;

    juce::Label makerLabel, titleLabel;
    Ombrix::ui::ModalMessageLabel messageLabel;
    OmbDialogTextEditor textEditor;
    BarButton confirmButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};

// The prompt for a preset's name: SAVE and CANCEL under the name field.
class PresetNameContent final : public TextInputContent
{
public:
    static constexpr int panelWidth = 480, panelHeight = 192;
    static constexpr int headerHeight = 48;
    static constexpr int fieldHeight = 32;
    static constexpr int minMessageHeight = 36, maxMessageHeight = 48;

    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialName);

    void resized() override;
};
} // namespace OmbDialog
