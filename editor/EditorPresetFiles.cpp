#include "editor/KlomparAudioProcessorEditor.h"

#include "editor/PresetPaths.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"
#include "processor/SlotBlocks.h"
#include "ui/dialogs/OmbDialog.h"

namespace
{
const juce::String newPresetName ("My Preset");
const juce::String invalidNameTitle ("Invalid Name");
const juce::String invalidNameMessage ("This preset name can't be used. Please choose another name.");
const juce::String couldNotSaveMessage ("We couldn't save your preset. Please try again.");
const juce::String deleteTitle ("Delete Preset");
const juce::String couldNotDeleteMessage ("We couldn't delete this preset. Please try again.");

struct DialogText
{
    juce::String title, message;
};

// The library's own messages are for developers; the user reads one of these.
DialogText describeSaveFailure (int status)
{
    if (status == 1)
        return { invalidNameTitle, invalidNameMessage };
    if (status >= 2 && status <= 6)
        return { "Preset not saved", couldNotSaveMessage };
    if (status == 7)
        return { "Save Failed", couldNotSaveMessage };
    return { "Save Failed", {} };
}

void showNotice (KlomparAudioProcessorEditor& editor, const juce::String& title, const juce::String& message)
{
    OmbDialog::showConfirmDialog (editor, title, message, "OK", {}, nullptr);
}

// A preset as the list shows it: a file, or a link whose target is gone, still listed and still
// the user's entry to replace or remove.
bool isListedEntry (const juce::File& file)
{
    return file.existsAsFile() || (file.isSymbolicLink() && ! file.exists());
}
} // namespace

//==============================================================================
void KlomparAudioProcessorEditor::showSavePresetDialog()
{
    ensurePresetListBuilt();
    followProcessorSlots();

    // A slot on the default preset offers a fresh name; any other offers its own.
    const auto current = slotPresetNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();
    auto initialName = newPresetName;
    if (current.isNotEmpty() && ! current.equalsIgnoreCase (defaultSlotName))
        if (const auto leaf = presetLeafOrName (current).trim(); leaf.isNotEmpty())
            initialName = leaf;

    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
    OmbDialog::showPresetNameDialog (*this, "Save Preset", "Enter a name for the new preset", initialName,
                                     [editor] (int result, const juce::String& typedName)
                                     { savePresetDialogFinished (editor, result, typedName); });
}

void KlomparAudioProcessorEditor::savePresetDialogFinished (juce::Component::SafePointer<KlomparAudioProcessorEditor> editor,
                                                            int result, const juce::String& typedName)
{
    if (editor == nullptr)
        return;

    if (result != 1)
    {
        editor->repaint();
        return;
    }

    juce::String error;
    const auto cleanName = sanitisePresetName (typedName, error).trim();
    if (cleanName.isEmpty())
    {
        showNotice (*editor, invalidNameTitle, invalidNameMessage);
        editor->repaint();
        return;
    }

    // The question is about the very file the save writes (a name the library refuses gives no
    // file, and the save then reports the refusal).
    const auto target = editor->presetManager != nullptr ? editor->presetManager->getUserPresetFile (cleanName) : juce::File();
    if (! isListedEntry (target))
    {
        editor->saveUserPreset (cleanName);
        editor->repaint();
        return;
    }

    OmbDialog::showConfirmDialog (*editor, "Overwrite Preset", "\"" + cleanName + "\" already exists. Overwrite it?",
                                  "OVERWRITE", "CANCEL", [editor, cleanName] (int answer)
                                  {
                                      if (editor == nullptr)
                                          return;
                                      if (answer == 1)
                                          editor->saveUserPreset (cleanName);
                                      editor->repaint();
                                  });
}

void KlomparAudioProcessorEditor::saveUserPreset (const juce::String& cleanName)
{
    if (presetManager == nullptr)
        return;

    juce::String savedName;
    const auto result = presetManager->saveUserPreset (cleanName, savedName);
    if (result.status == 0)
    {
        rebuildPresetList();
        loadPreset (savedName);
        return;
    }

    const auto text = describeSaveFailure (result.status);
    showNotice (*this, text.title, text.message);
}

//==============================================================================
void KlomparAudioProcessorEditor::confirmDeletePreset()
{
    ensurePresetListBuilt();
    followProcessorSlots();

    const auto name = slotPresetNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();
    if (name.isEmpty())
    {
        showNotice (*this, deleteTitle, "No preset selected. Select a preset to delete.");
        return;
    }

    if (isFactoryPresetName (name))
    {
        showNotice (*this, deleteTitle, "Factory presets cannot be deleted.");
        return;
    }

    // The answer acts on the preset asked about, whatever the slot holds by then.
    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
    OmbDialog::showConfirmDialog (*this, deleteTitle,
                                  "Are you sure you want to permanently delete\n\"" + presetLeafOrName (name) + "\"?",
                                  "Delete", "Cancel",
                                  [editor, name] (int result) { deletePresetConfirmed (editor, result, name); });
}

// Only an entry inside the user folder is ever removed, whatever the name resolves to; a name
// that resolves to no file (already gone, or leading outside the preset folder) counts as
// deleted. A link lying in the user folder goes itself, never its target; a file that a linked
// folder places elsewhere is not the user's preset to remove, and the delete fails.
void KlomparAudioProcessorEditor::deletePresetConfirmed (juce::Component::SafePointer<KlomparAudioProcessorEditor> editor,
                                                         int result, const juce::String& presetName)
{
    if (editor == nullptr)
        return;

    if (result != 1)
    {
        editor->repaint();
        return;
    }

    auto* manager = editor->presetManager;
    if (manager == nullptr || presetName.isEmpty())
    {
        showNotice (*editor, deleteTitle, couldNotDeleteMessage);
        return;
    }

    const auto file = manager->getPresetFile (presetName);
    const auto alreadyGone = ! isListedEntry (file);
    const auto removable = ! alreadyGone && file.isAChildOf (manager->getUserFolder())
                           && ! file.isAChildOf (manager->getFactoryFolder()) && manager->isInsideUserFolder (file);

    if (! alreadyGone && (! removable || ! file.deleteFile()))
    {
        showNotice (*editor, deleteTitle, couldNotDeleteMessage);
        return;
    }

    editor->rebuildPresetList();

    // The slot leaves the deleted preset for the default one; a slot that has moved on to
    // another preset while the question was open keeps it.
    editor->followProcessorSlots();
    const auto slot = (size_t) juce::jlimit (0, 1, editor->activeSlot);
    if (editor->slotPresetNames[slot].trim() == presetName)
        editor->loadPreset (defaultSlotName);

    editor->repaint();
}
