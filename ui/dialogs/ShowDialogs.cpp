/*
 * Opens two modal dialogs on the editor, each with a plain OmbModalContent panel of fixed size and
 * no configure step, and hands the modal's integer result to the caller's callback when one is
 * set.
 */
#include "ui/dialogs/OmbDialog.h"

#include "editor/KlomparAudioProcessorEditor.h"
#include "ui/dialogs/OmbModalContent.h"

namespace OmbDialog
{
void showConfirmDialog (KlomparAudioProcessorEditor& editor, const juce::String&, const juce::String&,
                        const juce::String&, const juce::String&, std::function<void (int)> onResult)
{
    auto content = std::make_unique<OmbModalContent>();
    content->setSize (480, 180);
    showModal (&editor, std::move (content), {}, [onResult] (OmbModalContent*, int result)
    {
        if (onResult)
            onResult (result);
    });
}

void showPresetNameDialog (KlomparAudioProcessorEditor& editor, const juce::String&, const juce::String&,
                           const juce::String& initialName, std::function<void (int, const juce::String&)> onResult)
{
    auto content = std::make_unique<OmbModalContent>();
    content->setSize (480, 192);
    // The name reported back is always initialName as passed in, since this panel has no text
    // field to read from.
    showModal (&editor, std::move (content), {}, [onResult, initialName] (OmbModalContent*, int result)
    {
        if (onResult)
            onResult (result, initialName);
    });
}
} // namespace OmbDialog
