/*
 * Handles the editor's button clicks and command messages, and the panel, slot and
 * choice-parameter helpers they call. buttonClicked dispatches on the button's address, and the
 * press tracker filters out attachment-driven clicks on the bound toggles. handleCommandMessage
 * carries out the panel, slot, bypass and copy commands. Both return at once while the editor is
 * closing. Choice parameters are read and written as indices 0..2, and each write is wrapped in
 * its own begin/end gesture.
 */
#include "editor/KlomparAudioProcessorEditor.h"

#include "processor/ParameterIds.h"

namespace
{
constexpr float buttonFlashStrength = 0.4f;
constexpr int panelFadeMs = 200;
constexpr int numChoices = 3;
} // namespace

//==============================================================================
void KlomparAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (closing || button == nullptr)
        return;

    // The attachments of these buttons report every parameter change (automation, presets, slot
    // switches) as a click; only a click made with the mouse flashes or acts.
    const auto boundToggle = button == &channelModeButton || button == &polarityButton || button == &filterButton;
    // An automated channel-mode change, for example, arrives here with no press under way and is
    // dropped.
    if (boundToggle && ! pressTracker.isPressing (*button))
        return;

    // Every BarButton flashes on a click except the preset display.
    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetDisplay)
        flashButton (*button, buttonFlashStrength);

    if (button == &previousButton || button == &nextButton)
    {
        stepPreset (button == &nextButton ? 1 : -1);
    }
    else if (button == &presetDisplay)
    {
        // The click that closes the browser must not open it again as the box goes.
        if (presetBrowserBox != nullptr)
        {
            closePresetBrowser();
            blockPresetBrowserReopen();
        }
        else if (! isPresetBrowserReopenBlocked())
        {
            openPresetBrowser();
        }
    }
    else if (button == &slotAButton)
    {
        switchToSlot (0);
    }
    else if (button == &slotBButton)
    {
        switchToSlot (1);
    }
    else if (button == &shortcutsButton)
    {
        // Flips the processor-side flag first, then recaptions the button from it.
        processor.setUiShortcutsEnabled (! processor.areUiShortcutsEnabled());
        updateShortcutsButton();
    }
    else if (button == &limiterButton)
    {
        // Each click moves the limiter choice on by one, wrapping from 2 back to 0.
        cycleChoiceParameter (processor.parameters, ParameterIds::limiterButton);
        updateLimiterModeButton();
    }
    else if (button == &channelModeButton)
    {
        // The attachment sets the parameter during this click; caption it afterwards.
        juce::Component::SafePointer<KlomparAudioProcessorEditor> editor (this);
        // The safe pointer becomes null if the editor is deleted before the queued call runs, and
        // the closing check stops it during teardown.
        juce::MessageManager::callAsync ([editor]
        {
            if (editor != nullptr && ! editor->closing)
                editor->updateChannelModeButton();
        });
    }
}

void KlomparAudioProcessorEditor::handleCommandMessage (int command)
{
    if (closing)
        return;

    switch (command)
    {
        case togglePanel:
        {
            // dontSendNotification keeps the plus button's onClick from firing, which would call
            // setControlsPanelVisible a second time.
            const auto show = ! plusButton.getToggleState();
            plusButton.setToggleState (show, juce::dontSendNotification);
            setControlsPanelVisible (show);
            break;
        }

        case switchSlot:
            // Switches to the slot that is not active: 0 goes to 1, and any other value goes to 0.
            switchToSlot (processor.getActiveSlot() == 0 ? 1 : 0);
            break;

        case toggleBypass:
            if (auto* bypass = processor.parameters.getParameter (ParameterIds::bypassOn))
            {
                bypass->beginChangeGesture();
                // Flips bypass across the 0.5 midpoint inside one gesture, so the host records a
                // single change.
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlot:
        {
            const auto source = processor.getActiveSlot();
            // Slot 0 copies into 1 and slot 1 into 0.
            const auto target = 1 - source;
            if (processor.copySlot (source, target))
            {
                refreshSlot (target);
                flashSlotButton (target);
            }
            else
            {
                // -1 marks a failed copy.
                flashSlotButton (-1);
            }
            break;
        }

        default:
            break;
    }
}

// A click on the slot that is already active still asks the processor and refreshes the display.
void KlomparAudioProcessorEditor::switchToSlot (int slot)
{
    // Any slot other than 0 selects slot B.
    if (slot == 0)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    // The button states and activeSlot come from the argument, not from the processor.
    slotAButton.setActive (slot == 0);
    slotBButton.setActive (slot == 1);
    activeSlot = slot;
    updateSlotPresetName (slot);
    syncSlotFromProcessor (slot);
    updatePresetDisplay();
}

//==============================================================================
void KlomparAudioProcessorEditor::setControlsPanelVisible (bool show)
{
    plusButton.setButtonText (show ? "-" : "+");

    if (show)
    {
        pollParameterState();
        controlsPanel.setVisible (true);
        panelAnimator.fadeIn (&controlsPanel, panelFadeMs);
    }
    else
    {
        // The animator fades a proxy image; the panel itself goes at once.
        if (controlsPanel.isShowing())
            panelAnimator.fadeOut (&controlsPanel, panelFadeMs);
        controlsPanel.setVisible (false);
    }

    // Layering is updated after every show or hide.
    updateLayering();
}

void KlomparAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        // A fade starts only for a panel that is on screen; a hidden one is simply made invisible.
        if (infoPanel.isShowing())
            panelAnimator.fadeOut (&infoPanel, panelFadeMs);
        infoPanel.setVisible (false);
    }
    else
    {
        infoPanel.setVisible (true);
        panelAnimator.fadeIn (&infoPanel, panelFadeMs);
    }

    updateLayering();
}

//==============================================================================
int KlomparAudioProcessorEditor::getChoiceIndex (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return 0;

    // The normalised value is converted to the parameter's range, rounded and clamped into 0..2,
    // so 1.6 reads as 2 and a missing parameter reads as 0.
    const auto index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    return index < 0 ? 0 : juce::jmin (index, numChoices - 1);
}

void KlomparAudioProcessorEditor::setChoiceParameter (juce::AudioProcessorValueTreeState& state,
                                                      const juce::String& id, int index)
{
    auto* parameter = state.getParameter (id);
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    // The index is clamped to 0..2 before converting, so 5 writes choice 2.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) juce::jlimit (0, numChoices - 1, index)));
    parameter->endChangeGesture();
}

int KlomparAudioProcessorEditor::cycleChoiceParameter (juce::AudioProcessorValueTreeState& state,
                                                       const juce::String& id)
{
    // Cycles 0 to 1 to 2 and back to 0, and returns the index it wrote.
    const auto next = (getChoiceIndex (state, id) + 1) % numChoices;
    setChoiceParameter (state, id, next);
    return next;
}
