#include "editor/KlomparAudioProcessorEditor.h"

// The order keeps timers, posted calls, listeners and widget callbacks from reaching a
// half-destroyed editor: the closing flag goes up first (every callback returns at once from
// then on), then the meters' sources, the timer and callbacks, the attachments before the
// controls they bind, and the look-and-feels last.
KlomparAudioProcessorEditor::~KlomparAudioProcessorEditor()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    std::unique_ptr<juce::MessageManagerLock> messageLock;
    if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
        messageLock = std::make_unique<juce::MessageManagerLock>();

    closing = true;

    // The desktop would otherwise go on calling the closer's mouseDown after the editor has gone.
    if (messageManager != nullptr)
        setGlobalMouseCloserRegistered (false);
    else
        globalCloserRegistered = false;

    inputMeter.clearSources();
    outputMeter.clearSources();

    stopTimer();
    cancelPendingUpdate();
    panelAnimator.cancelAllAnimations (true);

    detachWidgetCallbacks();
    pressTracker.detachAll();
    for (auto* button : { &previousButton, &nextButton, &presetDisplay, &slotAButton, &slotBButton, &plusButton,
                          &manualButton, &websiteButton, &shortcutsButton, &channelModeButton, &limiterButton,
                          &polarityButton, &filterButton })
        button->removeListener (this);

    for (auto* attachment : { &sensitivityAttachment, &outputKnobAttachment, &amountAttachment, &inputGainAttachment,
                              &outputGainAttachment, &highPassAttachment, &mixAttachment, &lowPassAttachment })
        attachment->reset();
    for (auto* attachment : { &bypassAttachment, &channelModeAttachment, &polarityAttachment, &filterAttachment })
        attachment->reset();

    for (auto* knob : { &highPassKnob, &mixKnob, &lowPassKnob })
        knob->setLookAndFeel (nullptr);
    for (auto* readout : { &highPassReadout, &mixReadout, &lowPassReadout })
    {
        readout->setKnob (nullptr);
        readout->repaint();
    }

    processor.removeChangeListener (this);

    if (messageManager != nullptr)
        removeKeyListener (keyListener.get());
    keyListener.reset();

    logoHitArea.setLookAndFeel (nullptr);
    hitAreaLookAndFeel.reset();
    setLookAndFeel (nullptr);
}
