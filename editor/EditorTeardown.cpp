#include "editor/KlomparAudioProcessorEditor.h"

// The order keeps timers, posted calls, listeners and widget callbacks from reaching a
// half-destroyed editor: the closing flag goes up first (every callback returns at once from
// then on), then the meters' sources, the timer and callbacks, the attachments before the
// controls they bind, the popups and dialogs, and the look-and-feels last.
//
// The wrapper may delete the editor on a thread other than the message thread; the editor then
// holds the message-manager lock until it is entirely gone (MessageLockForTeardown), so no timer
// or posted call runs in between, and whatever runs later finds the editor gone.
KlomparAudioProcessorEditor::~KlomparAudioProcessorEditor()
{
    closing = true;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
        teardownLock = std::make_unique<juce::MessageManagerLock>();

    // On the message thread or holding its lock: component calls are safe either way. Without a
    // message manager (the framework shutting down) only what needs no message thread is done.
    const auto onMessageThread = messageManager != nullptr;

    inputMeter.clearSources();
    outputMeter.clearSources();

    if (onMessageThread)
    {
        stopTimer();
        cancelPendingUpdate();
        panelAnimator.cancelAllAnimations (true);

        detachWidgetCallbacks();
        pressTracker.detachAll();
        removeButtonListeners();

        deleteAttachments();

        closePresetBrowser();
        closeStateMenu();
        detachSmallKnobs();
        deleteDialogs();
    }
    else
    {
        presetBrowserBox = nullptr;
        slotMenuBox = nullptr;
        deleteDialogs();
        deleteAttachments();
    }

    processor.removeChangeListener (this);

    if (onMessageThread)
    {
        logoHitArea.setLookAndFeel (nullptr);
        hitAreaLookAndFeel.reset();
        setLookAndFeel (nullptr);
    }
}

void KlomparAudioProcessorEditor::removeButtonListeners()
{
    for (auto* button : { &previousButton, &nextButton, &presetDisplay, &slotAButton, &slotBButton, &plusButton,
                          &manualButton, &websiteButton, &shortcutsButton, &channelModeButton, &limiterButton,
                          &polarityButton, &filterButton })
        button->removeListener (this);
}

void KlomparAudioProcessorEditor::deleteAttachments()
{
    for (auto* attachment : { &sensitivityAttachment, &outputKnobAttachment, &amountAttachment, &inputGainAttachment,
                              &outputGainAttachment, &highPassAttachment, &mixAttachment, &lowPassAttachment })
        attachment->reset();
    for (auto* attachment : { &bypassAttachment, &channelModeAttachment, &polarityAttachment, &filterAttachment })
        attachment->reset();
}

void KlomparAudioProcessorEditor::detachSmallKnobs()
{
    for (auto* knob : { &highPassKnob, &mixKnob, &lowPassKnob })
    {
        knob->onValueChange = nullptr;
        knob->onDragStart = nullptr;
        knob->onDragEnd = nullptr;
        knob->setLookAndFeel (nullptr);
    }

    for (auto* readout : { &highPassReadout, &mixReadout, &lowPassReadout })
    {
        readout->setKnob (nullptr);
        readout->repaint();
    }
}

// Every hosted dialog goes with the editor, closing or not; a result still on its way finds the
// editor gone and is dropped.
void KlomparAudioProcessorEditor::deleteDialogs()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        for (auto& dialog : dialogStack)
        {
            dialog->setLookAndFeel (nullptr);
            removeChildComponent (dialog.get());
        }
    }

    dialogStack.clear();
    updateDialogStack();
}
