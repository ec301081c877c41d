#include "editor/KlomparAudioProcessorEditor.h"

#include <optional>

// The keyboard shortcuts. The listener sits on the editor, so it hears keys that the focused
// component and its parents up to the editor did not use; a key it uses goes no further, every
// other key travels on to the host.
class KlomparAudioProcessorEditor::InfoKeyListener final : public juce::KeyListener
{
public:
    explicit InfoKeyListener (KlomparAudioProcessorEditor& e) : editor (&e) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        auto* owner = editor.getComponent();
        // Behind a dialog the shortcuts stand still, and the keys go on to the host.
        if (owner == nullptr || owner->closing || owner->getDialogCount() > 0 || isTypingIntoATextField()
            || ! owner->processor.areUiShortcutsEnabled())
            return false;

        const auto command = commandFor (key);
        if (! command.has_value())
            return false;

        owner->handleCommandMessage (*command);
        return true;
    }

private:
    // Typing a preset name never triggers a shortcut.
    static bool isTypingIntoATextField()
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return true;
        return false;
    }

    // Letters match in either case and with any modifiers held; the arrows need Shift, and
    // other modifiers may be held as well.
    static std::optional<int> commandFor (const juce::KeyPress& key)
    {
        if (key.getModifiers().isShiftDown())
        {
            if (key.getKeyCode() == juce::KeyPress::rightKey)
                return nextPreset;
            if (key.getKeyCode() == juce::KeyPress::leftKey)
                return previousPreset;
        }

        switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
        {
            case 'i': return togglePanel;
            case 'a': return switchSlot;
            case 'b': return toggleBypass;
            case 'c': return copySlot;
            case 'p': return presetBrowser;
            default:  return std::nullopt;
        }
    }

    juce::Component::SafePointer<KlomparAudioProcessorEditor> editor;
};

std::unique_ptr<juce::KeyListener> KlomparAudioProcessorEditor::createKeyListener (KlomparAudioProcessorEditor& e)
{
    return std::make_unique<InfoKeyListener> (e);
}
